// Stand-in for the GSAS least-squares program: it only logs its call.
#include "standin_common.h"

int main(int argc, char** argv) {
  log_call("genles", argc, argv);
  return 0;
}
