/* The C interface of Tresslin: one call turns a text into the picture of a
   barcode, held in memory as a PNG, GIF or BMP file would hold it. For C
   programs, and for foreign-function interfaces such as Python's ctypes: only
   C types, fixed-size integers, and no macros a caller needs.

       tresslin_options options;
       tresslin_options_init(&options);
       options.symbology = 20;                     (Code 128)
       options.data = "Tresslin";
       unsigned char* picture;
       size_t size;
       char error[256];
       if (tresslin_encode(&options, TRESSLIN_PNG, &picture, &size,
                           error, sizeof error) == TRESSLIN_OK) {
         ... write or use size bytes at picture ...
         tresslin_free(picture);
       }

   The picture is made by the same road as EncodeService's Encode2File: the
   same encoders, renderer and image writers, and the same choice of a
   one-image GIF when the picture has at most 256 colours.

   Threads: tresslin_encode may be called from any number of threads at once.
   The barcode engine keeps its working state process-wide, so the calls are
   serialised by one lock inside the module: they are safe, and they run one
   after another. Each call leaves the settings of the process's
   EncodeService objects as it found them; a program that also hosts
   EncodeService must not drive it while a tresslin_encode call runs. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <tresslin/export.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The file formats a picture can be encoded in. */
typedef enum tresslin_format {
  TRESSLIN_BMP = 1,
  TRESSLIN_GIF = 2,
  TRESSLIN_PNG = 3
} tresslin_format;

/* What tresslin_encode returns. */
typedef enum tresslin_result {
  TRESSLIN_OK = 0,
  TRESSLIN_ERROR_ARGUMENT = 1, /* a null pointer, an unknown format, a number
                                  beyond the 16 bits of its property, or a
                                  text that is not UTF-8, too long for its
                                  option, or has a character the engine
                                  cannot draw */
  TRESSLIN_ERROR_ENCODE = 2,   /* the data cannot be encoded in the symbology,
                                  the symbology is refused, or the picture
                                  would be too large */
  TRESSLIN_ERROR_PICTURE = 3   /* the picture cannot be written, e.g. out of
                                  memory */
} tresslin_result;

/* Values of text_align: one horizontal and one vertical choice, added. */
enum {
  TRESSLIN_TEXT_LEFT = 0x0,
  TRESSLIN_TEXT_CENTER = 0x1,
  TRESSLIN_TEXT_RIGHT = 0x2,
  TRESSLIN_TEXT_TOP = 0x0,
  TRESSLIN_TEXT_VCENTER = 0x4,
  TRESSLIN_TEXT_BOTTOM = 0x8
};

/* Values of output_options: the bars drawn in the border bands. */
enum {
  TRESSLIN_BARS_NONE = 0,
  TRESSLIN_BARS_BIND = 2, /* above and below the symbol */
  TRESSLIN_BARS_BOX = 4   /* on all four sides */
};

/* Every setting of the component; the EncodeService property each one
   stands for is named after it. Texts are UTF-8 and are read during the call
   only; NULL stands for the empty text. Colours are 0x00BBGGRR. */
typedef struct tresslin_options {
  int32_t symbology;      /* Symbology: the symbology number */
  const char* data;       /* CodedText: the text to encode, at most 99 characters */
  int32_t quiet_zone;     /* WhiteSpaceWidth: modules of quiet zone on each side */
  int32_t border_width;   /* BorderWidth: modules of border band */
  int32_t output_options; /* OutputOptions: TRESSLIN_BARS_... */
  int32_t rotate_angle;   /* RotateAngle: degrees, counter-clockwise */
  int32_t char_size;      /* CharSize: text height; 0 draws no text */
  int32_t text_align;     /* TextAlign: TRESSLIN_TEXT_... */
  const char* font_name;  /* CharSet: font of the text, at most 31 characters */
  const char* prefix;     /* Prefix: drawn before the text, at most 15 */
  const char* suffix;     /* Surfix: drawn after the text, at most 15 */
  uint32_t fore_color;    /* ForeColor */
  uint32_t back_color;    /* BackColor */
  int32_t bar_height;       /* BarHeight: bars' height in modules; 0 the 100-pixel picture */
  int32_t module_width;     /* ModuleWidth: pixels per module, 1 to 100 */
  int32_t resolution;       /* Resolution: dots per inch written into PNG and BMP */
  int32_t transparent_back; /* TransparentBack: non-zero for a transparent background */
  int32_t retail_layout;    /* RetailLayout: non-zero for the retail EAN/UPC layout */
} tresslin_options;

/* The settings EncodeService starts from after InitWorkspace: symbology 1
   (Code 11), a quiet zone of 20 modules, black on white, no text, no data,
   2 pixels per module at 96 dots per inch. */
TRESSLIN_API void tresslin_options_init(tresslin_options* options);

/* Encodes options->data and writes the picture in format into a new buffer:
   *out and *out_size receive it, to be released with tresslin_free. Returns
   TRESSLIN_OK, or an error with *out null and *out_size 0. The message of the
   call ("warning: ..." on success when the engine substituted a setting,
   "error: ..." on failure, empty otherwise) is copied into error, cut to
   error_size - 1 bytes; error may be null when error_size is 0. */
TRESSLIN_API int tresslin_encode(const tresslin_options* options, tresslin_format format, unsigned char** out,
                                 size_t* out_size, char* error, size_t error_size);

/* Releases a picture tresslin_encode returned; null is ignored. */
TRESSLIN_API void tresslin_free(unsigned char* picture);

/* The version of the module, "1.5.0.1". */
TRESSLIN_API const char* tresslin_version(void);

#ifdef __cplusplus
}
#endif
