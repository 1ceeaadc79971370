#include "app/App.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    // Every door reports bad input itself; whatever still escapes ends the run with one line and a
    // failure code instead of an abort.
    try {
        return app::Main(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "edgewave: unexpected error: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "edgewave: unexpected error\n";
    }
    return 1;
}
