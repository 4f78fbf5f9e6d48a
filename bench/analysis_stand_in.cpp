// Stands in for the analysis when the front end is timed alone: the front end starts
// "vantrel" from its own folder once it has written its files, and this one ends at
// once.

int main() { return 0; }
