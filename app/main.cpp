// The application's windows come with the start-up sequence; until then it starts and ends.
int main() { return 0; }
