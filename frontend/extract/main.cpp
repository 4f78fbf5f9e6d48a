// vantrel_gsas: from a GSAS refinement to the inputs of the analysis.
int main() { return 0; }
