// Stand-in for the GSAS histogram dump: answers "L", the histogram number, "0".
#include "standin_common.h"

int main(int argc, char** argv) { return run_listing_standin({"hstdmp", 2, "L"}, argc, argv); }
