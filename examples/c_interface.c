/* The C interface: a barcode picture made in memory and written to a file.

     c_interface OUT.png [DATA] */

#include <tresslin/tresslin.h>

#include <stdio.h>

int main(int argc, char** argv) {
  tresslin_options options;
  unsigned char* picture = NULL;
  size_t size = 0;
  char error[256];
  FILE* file;
  size_t written;

  if (argc < 2) {
    fprintf(stderr, "usage: c_interface OUT.png [DATA]\n");
    return 2;
  }
  tresslin_options_init(&options);
  options.symbology = 20; /* Code 128 */
  options.data = argc > 2 ? argv[2] : "Tresslin";
  options.char_size = 14;
  options.text_align = TRESSLIN_TEXT_CENTER | TRESSLIN_TEXT_BOTTOM;
  options.border_width = 12;
  if (tresslin_encode(&options, TRESSLIN_PNG, &picture, &size, error, sizeof error) != TRESSLIN_OK) {
    fprintf(stderr, "%s\n", error);
    return 1;
  }
  file = fopen(argv[1], "wb");
  written = file != NULL ? fwrite(picture, 1, size, file) : 0;
  if (file != NULL && fclose(file) != 0) written = 0;
  tresslin_free(picture);
  if (written != size) {
    fprintf(stderr, "%s: cannot be written\n", argv[1]);
    return 1;
  }
  printf("Tresslin %s: %zu bytes\n", tresslin_version(), size);
  return 0;
}
