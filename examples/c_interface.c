/* The C interface: a barcode chosen by name, made in memory and written to a
   file in the format its extension names (PNG, GIF, BMP, SVG or EPS), and
   its rows of modules printed without a picture.

     c_interface OUT.svg [SYMBOLOGY [DATA]] */

#include <tresslin/tresslin.h>

#include <stdio.h>
#include <string.h>

static tresslin_format format_of(const char* name) {
  const char* dot = strrchr(name, '.');
  if (dot == NULL) return TRESSLIN_PNG;
  if (strcmp(dot, ".svg") == 0) return TRESSLIN_SVG;
  if (strcmp(dot, ".eps") == 0) return TRESSLIN_EPS;
  if (strcmp(dot, ".gif") == 0) return TRESSLIN_GIF;
  if (strcmp(dot, ".bmp") == 0) return TRESSLIN_BMP;
  return TRESSLIN_PNG;
}

/* The symbol's rows, one line each: '#' dark, ' ' light. */
static int print_rows(const tresslin_options* options) {
  tresslin_modules* modules = NULL;
  char message[512];
  int32_t row, column;
  if (tresslin_encode_modules(options, &modules, message, sizeof message) != TRESSLIN_OK) {
    fprintf(stderr, "%s\n", message);
    return 1;
  }
  printf("%s: %d rows of %d modules, drawn as %s\n", modules->text, modules->row_count, modules->width,
         modules->shape);
  for (row = 0; row < modules->row_count; ++row) {
    for (column = 0; column < modules->width; ++column) putchar(modules->rows[row][column] == '1' ? '#' : ' ');
    putchar('\n');
  }
  tresslin_modules_free(modules);
  return 0;
}

int main(int argc, char** argv) {
  tresslin_options options;
  unsigned char* picture = NULL;
  size_t size = 0;
  char message[512];
  FILE* file;
  size_t written;
  const char* symbology = argc > 2 ? argv[2] : "qr";

  if (argc < 2) {
    fprintf(stderr, "usage: c_interface OUT.svg [SYMBOLOGY [DATA]]\n");
    return 2;
  }
  tresslin_options_init(&options);
  if (tresslin_symbology_by_name(symbology, &options.symbology, &options.gs1) != TRESSLIN_OK) {
    fprintf(stderr, "%s: no symbology has this name\n", symbology);
    return 2;
  }
  options.data = argc > 3 ? argv[3] : "Tresslin";
  if (tresslin_encode(&options, format_of(argv[1]), &picture, &size, message, sizeof message) != TRESSLIN_OK) {
    fprintf(stderr, "%s (the setting: %s)\n", message, tresslin_last_setting());
    return 1;
  }
  if (message[0] != '\0') fprintf(stderr, "%s\n", message);
  file = fopen(argv[1], "wb");
  written = file != NULL ? fwrite(picture, 1, size, file) : 0;
  if (file != NULL && fclose(file) != 0) written = 0;
  tresslin_free(picture);
  if (written != size) {
    fprintf(stderr, "%s: cannot be written\n", argv[1]);
    return 1;
  }
  printf("Tresslin %s: %zu bytes\n", tresslin_version(), size);
  return print_rows(&options);
}
