// Built as an engine test is built (tests/layout/engine_tests_alone.sh): the game's headers are out
// of its reach, so this must not compile.

#include "flow/GameManager.h"
#include "support/engine/Harness.h"

int main() { return 0; }
