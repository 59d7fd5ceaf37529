/*
 * Builds the eight text file types from one table, keeps each in a file-scope pointer, and lets
 * them go at exit. buildTextFileTypes walks typeRows, creating a FileType for each row, setting
 * its fields and converting it to text last; releaseTextFileTypes empties each pointer through
 * releaseGlobal. textFileTypesFilter returns a fixed list of the same names and does not depend on
 * the types existing.
 */
#include "app/TextFileTypes.h"

#include <memory>
#include <optional>
#include <string_view>

#include "app/ReleaseGlobal.h"
#include "runtime/FileType.h"
#include "runtime/RuntimeException.h"

namespace {
// Holding the types keeps them registered for the life of the process.
std::shared_ptr<FileType> textPlain;
std::shared_ptr<FileType> textHtml;
std::shared_ptr<FileType> textRichtext;
std::shared_ptr<FileType> textTabSeparatedValues;
std::shared_ptr<FileType> textXHtmlInsertion;
std::shared_ptr<FileType> textXSetext;
std::shared_ptr<FileType> textXUsenetFaq;
std::shared_ptr<FileType> textCsv;

// One row per type: the pointer that keeps it, and the values buildTextFileTypes copies into it.
struct TypeRow {
  std::shared_ptr<FileType>* global;
  std::string_view name;
  // One string of dotted extensions separated by semicolons.
  std::string_view extensions;
  std::string_view macType;
  std::string_view macCreator;
  std::optional<std::string_view> uti;  // nullopt: left as a new type has it
};

// Five rows leave the UTI unset; only plain, html and csv set one.
const TypeRow typeRows[] = {
    {&textPlain, "text/plain",
     ".asc;.ascii;.bas;.c;.class;.cp;.cpp;.h;.hp;.hpp;.i3;.java;.m2;.m3;.mak;.text;.txt", "TEXT",
     "????", "public.text"},
    {&textHtml, "text/html", ".htm;.html", "TEXT", "????", "public.html"},
    {&textRichtext, "text/richtext", ".rtx", "TEXT", "text", std::nullopt},
    {&textTabSeparatedValues, "text/tab-separated-values", ".tsv", "TEXT", "XCEL", std::nullopt},
    {&textXHtmlInsertion, "text/x-html-insertion", ".qht;.qhtm", "QHTM", "TVOD", std::nullopt},
    {&textXSetext, "text/x-setext", ".etx", "TEXT", "ezVu", std::nullopt},
    {&textXUsenetFaq, "text/x-usenet-faq", ".faq", "TEXT", "text", std::nullopt},
    {&textCsv, "text/csv", ".csv", "TEXT", "text", "public.csv"},
};
}  // namespace

void buildTextFileTypes() {
  for (const TypeRow& row : typeRows) {
    *row.global = std::make_shared<FileType>();
    FileType& type = nonNil(*row.global);
    type.Name(std::string(row.name));
    type.Extensions(std::string(row.extensions));
    type.MacType(std::string(row.macType));
    type.MacCreator(std::string(row.macCreator));
    // MimeType and ConformsTo are set to the empty text for every row.
    type.MimeType("");
    type.Imported(true);
    type.ConformsTo("");
    if (row.uti)
      type.UTI(std::string(*row.uti));
    // Converting to text registers the type; every setter would withdraw it again, so this
    // comes last.
    static_cast<void>(static_cast<std::string>(type));
  }
}

// A fixed literal, each name followed by ';' in typeRows order, so a row added to the table must
// be added here too.
std::string textFileTypesFilter() {
  return "text/plain;text/html;text/richtext;text/tab-separated-values;text/x-html-insertion;"
         "text/x-setext;text/x-usenet-faq;text/csv;";
}

void releaseTextFileTypes() {
  // The order differs from typeRows, with textCsv second.
  for (auto* global : {&textPlain, &textCsv, &textHtml, &textRichtext, &textTabSeparatedValues,
                       &textXHtmlInsertion, &textXSetext, &textXUsenetFaq})
    releaseGlobal(*global);
}
