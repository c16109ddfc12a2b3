/* A host program built only from what an installation provides: the header
 * and the library found by pkg-config. Repairs argv[1] into argv[2] and says
 * how it went. */
#include <stdio.h>
#include <string.h>

#include <kanafix.h>

int main(int argc, char** argv) {
  char error[KANAFIX_ERROR_TEXT_SIZE];
  if (argc != 3) {
    fprintf(stderr, "usage: host INPUT OUTPUT\n");
    return 2;
  }
  if (KanafixInitialize(NULL, NULL) != 1) {
    fprintf(stderr, "no Japanese locale\n");
    return 1;
  }
  if (DoKanafix(argv[1], argv[2], error, KANAFIX_INTERFACE_VERSION) != 0) {
    printf("failed: %s\n", error);
    return 1;
  }
  printf("repaired %s\n", argv[2]);
  return 0;
}
