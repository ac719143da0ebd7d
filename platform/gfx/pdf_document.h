// A PDF document written page by page as it is drawn: each page's content
// goes out compressed when the page ends, so memory holds one page and the
// fonts' glyph lists; the fonts, cut down to the glyphs shown, go out at
// the end.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/painter.h"

struct libdeflate_compressor;

namespace platform {

class PdfDocument {
 public:
  // Printable ASCII.
  static constexpr char32_t kFirstLatin = 0x20;
  static constexpr char32_t kLastLatin = 0x7E;

  // Takes each piece of the document; false fails the document.
  using Sink = std::function<bool(const unsigned char* data, unsigned int size)>;

  PdfDocument(Sink sink, double widthPoints, double heightPoints);
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  double Width() const { return width_; }
  double Height() const { return height_; }

  // The current page's content, which drawing appends to; Drawn() marks
  // the page as having something on it.
  std::string& Content() { return content_; }
  void Drawn() { pageDrawn_ = true; }
  // What the page blends with must be white paper, not nothing: the page
  // starts with a white fill.
  void NeedsPaper() { paperNeeded_ = true; }

  // Ends the current page and starts the next; false once the sink failed.
  bool EndPage();
  // Ends the last page when something was drawn on it (or when there is
  // no page yet) and writes the rest; false when the sink failed.
  bool Finish();
  bool Failed() const { return failed_; }

  // Resource numbers, named /F<n>, /I<n>, /P<n> and /G<n> in content.
  int FontOf(const FaceProgram& program);
  // A font's single-byte companion, which shows the characters below in
  // the standard Windows encoding: text in it survives conversion to
  // PostScript, which a print queue's filters may make.
  int LatinFontOf(int font);
  static bool InLatinFont(char32_t c) { return c >= kFirstLatin && c <= kLastLatin; }
  // Notes a glyph shown in a font, for its width and the text it shows.
  void Shown(int font, const FaceGlyph& glyph);
  int Image(ArgbPixels pixels);
  // A tiling of the pixels; `matrix` maps its pixels to the page (PDF's
  // a b c d e f).
  int Tiling(ArgbPixels tile, const double (&matrix)[6]);
  int InvertingState();

 private:
  struct Font;
  struct Resource {
    char kind;
    int number;
    int object;
  };

  int NewObject();
  void BeginObject(int object);
  void Write(std::string_view bytes);
  void Flush();
  void WriteStream(int object, std::string_view dictionary, std::string_view data,
                   bool compress = true);
  int WriteImage(ArgbPixels pixels);
  int AddResource(char kind, int object);
  void WriteFont(Font& font);
  void WriteLatinFont(const Font& font, const std::string& name, int file);
  void WriteDescriptor(int object, const FaceProgram& program, const std::string& name, int flags,
                       int file);
  Font& FontNumbered(int number);
  void WriteResources();
  void WriteTrailer();

  Sink sink_;
  double width_;
  double height_;
  bool failed_ = false;
  bool finished_ = false;
  bool pageDrawn_ = false;
  bool paperNeeded_ = false;
  std::string content_;
  std::string out_;
  uint64_t written_ = 0;
  std::vector<uint64_t> offsets_;  // by object number; [0] unused
  std::vector<int> pages_;
  std::vector<std::unique_ptr<Font>> fonts_;
  std::vector<int> fontOfNumber_;  // by resource number: index in fonts_, or -1
  std::vector<Resource> resources_;
  int inverting_ = 0;
  std::map<std::string, int> tilings_;  // by matrix and pixels
  libdeflate_compressor* compressor_ = nullptr;
  std::vector<unsigned char> compressed_;
};

// Numbers the way content streams want them: no exponent, at most three
// decimals, no trailing zeros.
void AppendPdfNumber(std::string& out, double value);

}  // namespace platform
