#include <cstdio>

int main() {
  std::puts("Orvalite v0.6.5");
  return 0;
}
