// Command-line driver around espresso_main for the tests and the benchmarks.
int main() { return 0; }
