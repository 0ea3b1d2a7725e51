#include <cstdio>
int main() { std::puts("tollvane"); return 0; }
