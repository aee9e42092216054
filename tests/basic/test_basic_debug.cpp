/*
 * Prints to stdout what BASIC answers to six mixed-type additions, checking no result.
 */
#include "tests/basic/basic_fixture.h"
#include <cstdio>
TEST_F(BasicTest, Debug) {
    for (const char *c : {"PRINT 1+(3#)", "A=1:PRINT A+3#", "PRINT 1+3.5", "PRINT 1+3.5#", "PRINT 1#+3#","PRINT 1+3!"}) {
        printf("[%s] -> [%s]\n", c, run(c).c_str());
    }
}
