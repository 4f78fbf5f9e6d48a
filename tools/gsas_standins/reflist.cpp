// Stand-in for the GSAS reflection list: answers the histogram number, "M", "0".
#include "standin_common.h"

int main(int argc, char** argv) { return run_listing_standin({"reflist", 1, "M"}, argc, argv); }
