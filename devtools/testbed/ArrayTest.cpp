/*
 * Gives entry 1 four strings before indexing it, since indexing an empty entry throws.
 */
#include "devtools/testbed/ArrayTest.h"

#include "engine/Log.h"

void ArrayTest::Start() {
    multidimensional[1].stringArray = std::vector<std::string>(4);
    multidimensional[1][1] = "test";
    Log::Info(multidimensional[1][1]);
}
