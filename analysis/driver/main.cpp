// vantrel: scores the extinction symbols of a Laue class against reflection intensities.
int main() { return 0; }
