// Entry point of the layer link checks: the program only has to link, it is never run.
int main() { return 0; }
