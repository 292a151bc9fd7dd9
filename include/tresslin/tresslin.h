/* The C interface of Tresslin: one call turns a text into the picture of a
   barcode, held in memory as a PNG, GIF, BMP, SVG or EPS file would hold it;
   another gives the symbol's rows of modules without a picture. For C
   programs, and for foreign-function interfaces such as Python's ctypes:
   only C types, fixed-size integers, and no macros a caller needs.

       tresslin_options options;
       tresslin_options_init(&options);
       tresslin_symbology_by_name("code128", &options.symbology, &options.gs1);
       options.data = "Tresslin";
       unsigned char* picture;
       size_t size;
       char message[512];
       if (tresslin_encode(&options, TRESSLIN_PNG, &picture, &size,
                           message, sizeof message) == TRESSLIN_OK) {
         ... write or use size bytes at picture ...
         tresslin_free(picture);
       }

   The picture is made by the same road as EncodeService's Encode2File: the
   same encoders, renderer and writers.

   Strict by default. A call refuses what would give a wrong or unreadable
   picture, naming the field and the rule: empty data, a symbology number
   that would be drawn as another symbology, a setting out of its range,
   text that hides the bars, data the symbology does not take. EAN-13,
   EAN-8, UPC-A and UPC-E data may be given in full with its check digit (a
   wrong one is refused, naming the right one). With lenient set, a call
   behaves as EncodeService does: numbers are substituted with a warning,
   empty data is drawn, and only the component's own refusals remain.
   Settings a symbology overrides are warned about in both modes.

   Threads: any number of calls may run at once on different threads; each
   works on a record of its own. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <tresslin/export.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The formats a picture can be encoded in. PDF is one vector page of the
   label's size, written by the module and dynamically linked programs;
   ZPL is a label format for thermal printers, its bitmap at the resolution
   (203, 300 or 600 dots per inch). */
typedef enum tresslin_format {
  TRESSLIN_BMP = 1,
  TRESSLIN_GIF = 2,
  TRESSLIN_PNG = 3,
  TRESSLIN_SVG = 4,
  TRESSLIN_EPS = 5,
  TRESSLIN_PDF = 6,
  TRESSLIN_ZPL = 7,
  /* Not a format: makes every int a value of the type in C++ as in C, so
     that a number no format has is refused like any other. */
  TRESSLIN_FORMAT_ANY_INT = 0x7fffffff
} tresslin_format;

/* What the calls return. */
typedef enum tresslin_result {
  TRESSLIN_OK = 0,
  TRESSLIN_ERROR_ARGUMENT = 1, /* a null pointer, an unknown format, or a
                                  field that breaks its rule; the message
                                  names the field */
  TRESSLIN_ERROR_ENCODE = 2,   /* the symbology refuses the data or the
                                  settings, or the picture would be too large */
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
   only; NULL stands for the empty text. Colours are 0x00BBGGRR. A value of
   -1 (or 0 where noted) lets the symbology choose. */
typedef struct tresslin_options {
  size_t size;            /* sizeof(tresslin_options) of the program: set by
                             tresslin_options_init, so that later versions
                             can grow the record */
  int32_t symbology;      /* Symbology: the number (tresslin_symbology_by_name) */
  const char* data;       /* CodedText: the data, UTF-8 text or bytes */
  size_t data_length;     /* bytes of data; 0: up to its terminating zero */
  int32_t data_bytes;     /* non-zero: data is bytes, not text (2D symbols) */
  int32_t quiet_zone;     /* WhiteSpaceWidth: modules of quiet zone; -1 the
                             symbology's (20 for bars) */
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
  int32_t module_width;     /* ModuleWidth: pixels per module, 1 to 100
                               (MaxiCode: per hexagon column, 3 to 100) */
  int32_t resolution;       /* Resolution: dots per inch written into the picture */
  int32_t transparent_back; /* TransparentBack: non-zero for a transparent background */
  int32_t retail_layout;    /* RetailLayout: non-zero for EAN/UPC digits under the bars */
  int32_t gs1;              /* Gs1: the data is a GS1 element string, (01)... */
  int32_t ecc;              /* ErrorCorrection: QR Code 0-3 (L, M, Q, H), PDF417
                               0-8, Aztec percent 5-95; -1 the default */
  int32_t version;          /* SymbolVersion: QR Code 1-40, Micro QR 1-4; 0 the smallest */
  int32_t mask;             /* Mask: QR Code 0-7, Micro QR 0-3; -1 the best */
  int32_t eci;              /* Eci: the ECI designator; -1 chosen from the text */
  int32_t no_boost;         /* NoBoost: keep the QR Code level asked for */
  int32_t rows;             /* Rows: Data Matrix size, PDF417 rows; 0 chooses */
  int32_t columns;          /* Columns: Data Matrix size, (Micro)PDF417 columns; 0 chooses */
  int32_t shape;            /* Shape: Data Matrix 0 square, 1 rectangle, 2 either */
  int32_t dmre;             /* Dmre: Data Matrix rectangular extension sizes allowed */
  int32_t row_height;       /* RowHeight: PDF417 modules per row; 0 the symbology's */
  int32_t mode;             /* Mode: MaxiCode 2-6; 0 chooses */
  const char* primary;      /* Primary: MaxiCode POSTCODE,COUNTRY,SERVICE */
  int32_t layers;           /* Layers: Aztec layers; 0 chooses */
  int32_t form;             /* Form: Aztec 0 either, 1 compact, 2 full range */
  int32_t segments;         /* Segments: DataBar Expanded Stacked segments per row; 0 is 4 */
  int32_t allow_empty;      /* non-zero: empty data is drawn where the symbology encodes it */
  int32_t lenient;          /* non-zero: EncodeService's behaviour (see above) */
} tresslin_options;

/* The defaults: symbology 1 (Code 11), the symbology's quiet zone, black on
   white, no text, no data, 2 pixels per module at 96 dots per inch, strict. */
TRESSLIN_API void tresslin_options_init(tresslin_options* options);

/* Encodes the data and writes the picture in format into a new buffer:
   *out and *out_size receive it, to be released with tresslin_free. Returns
   TRESSLIN_OK, or an error with *out null and *out_size 0. The message of
   the call ("warning: ..." lines on success, "error: ..." on failure, empty
   otherwise) is copied into message, cut to message_size - 1 bytes; message
   may be null when message_size is 0. */
TRESSLIN_API int tresslin_encode(const tresslin_options* options, tresslin_format format, unsigned char** out,
                                 size_t* out_size, char* message, size_t message_size);

/* Releases a picture tresslin_encode returned; null is ignored. */
TRESSLIN_API void tresslin_free(unsigned char* picture);

/* The setting the last failed call on this thread refused, by its field
   name ("data", "quiet_zone", "symbology"), and the rule it broke ("out of
   range", "too long", ...); empty strings after a success or a failure no
   setting caused. */
TRESSLIN_API const char* tresslin_last_setting(void);
TRESSLIN_API const char* tresslin_last_rule(void);

/* A symbology of the table. */
typedef struct tresslin_symbology {
  int32_t number;
  const char* name;           /* "code128" */
  const char* const* aliases; /* other names, ended by NULL */
  const char* title;          /* "Code 128" */
  const char* rule;           /* the data it takes, one line */
} tresslin_symbology;

/* Every symbology the component draws, in order of number; *count receives
   their number. The table lives as long as the module. */
TRESSLIN_API const tresslin_symbology* tresslin_symbologies(size_t* count);

/* The number of the symbology a name or alias stands for (any case, with or
   without "-", "_" or " "), or a number written as text; *gs1 (when not
   null) receives 1 for names that stand for the GS1 setting too
   ("gs1-128"). TRESSLIN_ERROR_ARGUMENT when no symbology has the name. */
TRESSLIN_API int tresslin_symbology_by_name(const char* name, int32_t* number, int32_t* gs1);

/* The rows of modules of a symbol, without a picture. */
typedef struct tresslin_modules {
  int32_t symbology;        /* the number encoded */
  int32_t width;            /* modules in every row */
  int32_t row_count;
  const char* const* rows;  /* row_count texts of width characters, '1' dark, '0' light */
  const int32_t* row_heights; /* the height of each row as drawn, in modules */
  const char* text;         /* the human-readable text, UTF-8 */
  const char* shape;        /* "bars", "squares" or "hexagons" */
} tresslin_modules;

/* Encodes the data as tresslin_encode does and gives its rows in *out, to be
   released with tresslin_modules_free. */
TRESSLIN_API int tresslin_encode_modules(const tresslin_options* options, tresslin_modules** out, char* message,
                                         size_t message_size);
TRESSLIN_API void tresslin_modules_free(tresslin_modules* modules);

/* Label sheets: a PDF document of sheets of labels (A4 and Letter sheets of
   a maker's table, or "custom:PAGE,COLSxROWS,LEFT,TOP,HPITCH,VPITCH,W,H" in
   millimetres), filled row by row, each symbol at whole printer dots for
   dpi and centred in its label. start is the position (1-based) of the
   first label on the first sheet. The module and dynamically linked
   programs write it; tresslin_sheet_list gives the table, a line a sheet:
   "NAME PAGE,COLSxROWS,LEFT,TOP,HPITCH,VPITCH,W,H". */
typedef struct tresslin_sheet tresslin_sheet;
TRESSLIN_API const char* tresslin_sheet_list(void);
TRESSLIN_API int tresslin_sheet_begin(const char* sheet, int32_t start, int32_t dpi, tresslin_sheet** out,
                                      char* message, size_t message_size);
/* Adds a label made from options; a refused label takes no position. */
TRESSLIN_API int tresslin_sheet_add(tresslin_sheet* sheet, const tresslin_options* options, char* message,
                                    size_t message_size);
/* The whole document into a new buffer (released with tresslin_free). */
TRESSLIN_API int tresslin_sheet_finish(tresslin_sheet* sheet, unsigned char** out, size_t* out_size, char* message,
                                       size_t message_size);
TRESSLIN_API void tresslin_sheet_free(tresslin_sheet* sheet);

/* The version of the module, "1.5.0.1". */
TRESSLIN_API const char* tresslin_version(void);

#ifdef __cplusplus
}
#endif
