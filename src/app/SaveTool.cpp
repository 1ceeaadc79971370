#include "app/SaveTool.h"

#include <iostream>

namespace app {

int RunSaveTool(int, char**) {
    std::cerr << "the save tool is not in this build yet\n";
    return 1;
}

} // namespace app
