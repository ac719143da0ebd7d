// A PDF document written page by page as it is drawn: each page's content
// goes out compressed when the page ends, so memory holds one page and the
// fonts' glyph lists; the fonts, cut down to the glyphs shown, go out at
// the end.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/painter.h"
#include "platform/truetype_subset.h"

struct libdeflate_compressor;

namespace platform {

class PdfDocument {
 public:
  // Takes each piece of the document; false fails the document.
  using Sink = std::function<bool(const unsigned char* data, unsigned int size)>;

  PdfDocument(Sink sink, double widthPoints, double heightPoints);
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  // The document's name (CP932, a path or a title): its file name becomes
  // the file's title.
  void SetDocumentName(std::string_view name);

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

  // Where a glyph goes in content: the font resource (/F<n>), its code in
  // that font (two bytes or one), and its advance in thousandths of the em
  // as the font's width list gives it to readers.
  struct GlyphCode {
    int font = 0;
    uint16_t code = 0;
    bool wide = false;
    int64_t width = 0;
  };
  // The document's own handle of a face.
  int FaceOf(const FaceProgram& program);
  // Notes a glyph shown in a face and says how to show it. A TrueType face
  // shows its glyphs through a CID-keyed font cut down to them, printable
  // ASCII through a single-byte companion in the standard Windows encoding
  // (text in it survives conversion to PostScript, which a print queue's
  // filters may make); another face draws them from its outlines, and the
  // replacement marks are boxes drawn the same way, each keeping its
  // character.
  GlyphCode Place(int face, const FaceGlyph& glyph);

  // Resource numbers, named /I<n>, /P<n> and /G<n> in content.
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
  int NewFont(int& object);
  GlyphCode PlaceInFont(Font& font, const FaceGlyph& glyph);
  // A glyph drawn from its outline, or a replacement mark; `key` tells it
  // from the font's others.
  GlyphCode OutlineCode(Font& font, uint32_t key, const FaceGlyph& glyph);
  void WriteFont(Font& font);
  void WriteCidFont(const Font& font, const std::string& name, const std::vector<uint16_t>& shown,
                    int file);
  void WriteLatinFont(const Font& font, const std::string& name,
                      const std::vector<CharacterGlyph>& latin, int file);
  // A subset's name: a tag no other subset of the file has, then the
  // face's PostScript name.
  std::string SubsetName(uint64_t hash, const FaceProgram& program);
  void WriteOutlineFonts(const Font& font);
  void WriteToUnicode(int object, const std::vector<std::pair<uint32_t, char32_t>>& codes,
                      bool wide);
  void WriteDescriptor(int object, const FaceProgram& program, const std::string& name, int flags,
                       int file);
  void WriteResources();
  // The document information: title, producer and when it was made.
  int WriteInformation();
  void WriteTrailer();

  Sink sink_;
  double width_;
  double height_;
  bool failed_ = false;
  bool finished_ = false;
  bool pageDrawn_ = false;
  bool paperNeeded_ = false;
  std::string title_;  // a PDF text string; empty without one
  std::string creationDate_;
  std::string content_;
  std::string out_;
  uint64_t written_ = 0;
  std::vector<uint64_t> offsets_;  // by object number; [0] unused
  std::vector<int> pages_;
  std::vector<std::unique_ptr<Font>> fonts_;
  std::vector<Resource> resources_;
  int inverting_ = 0;
  std::map<std::string, int> tilings_;  // by matrix and pixels
  std::set<std::string> tags_;          // of the subsets written
  libdeflate_compressor* compressor_ = nullptr;
  std::vector<unsigned char> compressed_;
};

// Numbers the way content streams want them: no exponent, at most three
// decimals, no trailing zeros.
void AppendPdfNumber(std::string& out, double value);
// Each number followed by a space.
void AppendPdfNumbers(std::string& out, std::initializer_list<double> values);
// Four hex digits, as two-byte codes are written.
void AppendPdfHex4(std::string& out, uint32_t value);

}  // namespace platform
