/*
 * Checks that a FileType adds itself to the runtime's registered types the first time it is
 * converted to text, and that any setter or its destruction removes that entry. It also checks
 * that the open dialog is offered only registered types named in a filter string. A
 * ScopedScriptedDesktop answers dialogs from queued results and records each request, so the tests
 * can read back what was handed over.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/FileType.h"
#include "runtime/FolderItem.h"
#include "runtime/SelectFolderDialog.h"
#include "tests/support/ScriptedDesktop.h"

namespace {
// Every field gets a known value so a registered entry can be compared against it; the UTI is set
// only when one is passed.
std::unique_ptr<FileType> makeType(const std::string& name, const std::string& extensions,
                                   const std::string& uti = "") {
  auto type = std::make_unique<FileType>();
  type->Name(name);
  type->Extensions(extensions);
  type->MacType("TEXT");
  type->MacCreator("text");
  type->MimeType("");
  type->Imported(true);
  type->ConformsTo("");
  if (!uti.empty())
    type->UTI(uti);
  return type;
}

// Matches by address, each match adding one, so a count of two would mean the type was registered
// twice.
size_t registrationsOf(const FileType& type) {
  size_t count = 0;
  for (const auto& registered : RuntimeRegisteredFileTypes())
    count += registered.type == &type;
  return count;
}

// Two conversions must leave exactly one entry, and that entry carries the values makeType gave.
TEST(FileType, ConversionToTextRegistersOnceWithTheTypesValues) {
  auto type = makeType("text/csv", ".csv", "public.csv");
  EXPECT_FALSE(type->Registered());
  EXPECT_EQ(registrationsOf(*type), 0u);

  EXPECT_EQ(static_cast<std::string>(*type), "text/csv");
  EXPECT_EQ(static_cast<std::string>(*type), "text/csv");
  EXPECT_TRUE(type->Registered());
  ASSERT_EQ(registrationsOf(*type), 1u);
  for (const auto& registered : RuntimeRegisteredFileTypes())
    if (registered.type == type.get()) {
      EXPECT_EQ(registered.name, "text/csv");
      EXPECT_EQ(registered.extensions, ".csv");
      EXPECT_EQ(registered.macType, "TEXT");
      EXPECT_EQ(registered.macCreator, "text");
      EXPECT_EQ(registered.uti, "public.csv");
    }
}

// Each setter gets a fresh type that is registered first; the index is streamed into failures to
// tell which setter broke the rule.
TEST(FileType, AnySetterWithdrawsTheRegistrationAndSoDoesReleasingTheType) {
  using Set = void (*)(FileType&);
  const std::vector<Set> setters{
      [](FileType& t) { t.Name("text/x"); },     [](FileType& t) { t.Extensions(".x"); },
      [](FileType& t) { t.MacType("XTXT"); },    [](FileType& t) { t.MacCreator("xxxx"); },
      [](FileType& t) { t.MimeType("text/x"); }, [](FileType& t) { t.Imported(false); },
      [](FileType& t) { t.ConformsTo("x"); },    [](FileType& t) { t.UTI("public.x"); }};
  for (size_t i = 0; i < setters.size(); ++i) {
    auto type = makeType("text/plain", ".txt");
    // The text is discarded; only the registration the conversion makes is wanted.
    static_cast<std::string>(*type);
    setters[i](*type);
    EXPECT_FALSE(type->Registered()) << i;
    EXPECT_EQ(registrationsOf(*type), 0u) << i;
  }
  auto type = makeType("text/plain", ".txt");
  static_cast<std::string>(*type);
  // Kept only to compare against entries after the type is freed; it is never dereferenced.
  const FileType* address = type.get();
  type.reset();
  for (const auto& registered : RuntimeRegisteredFileTypes())
    EXPECT_NE(registered.type, address);
}

// Pieces of the filter are taken in order, and empty ones, names with no registered type and the
// repeated text/csv add nothing, so the first dialog gets csv then plain. Extensions split on
// semicolons, so ".txt;.text" becomes two.
TEST(FileType, OpenDialogOffersTheRegisteredTypesThatTheFilterNames) {
  ScopedScriptedDesktop desktop;
  auto plain = makeType("text/plain", ".txt;.text");
  auto csv = makeType("text/csv", ".csv");
  auto html = makeType("text/html", ".htm;.html");
  // Never converted, so never registered; its name in the filter yields no entry.
  auto unregistered = makeType("text/x-setext", ".etx");
  for (auto* type : {plain.get(), csv.get(), html.get()})
    static_cast<std::string>(*type);
  auto chosen = std::make_shared<FolderItem>("/tmp/data.csv");
  desktop->filesToOpen.push_back(chosen);

  // The desktop hands back the one queued file; the next request finds none left and returns
  // nullptr.
  EXPECT_EQ(RuntimeGetOpenFolderItem("text/csv;;text/plain;text/x-setext;text/unknown;text/csv;"),
            chosen);
  EXPECT_EQ(RuntimeGetOpenFolderItem("text/html"), nullptr);  // cancelled

  ASSERT_EQ(desktop->calls.size(), 2u);
  const auto& filters = desktop->calls[0].filters;
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0].name, "text/csv");
  EXPECT_EQ(filters[0].extensions, std::vector<std::string>{".csv"});
  EXPECT_EQ(filters[1].name, "text/plain");
  EXPECT_EQ(filters[1].extensions, (std::vector<std::string>{".txt", ".text"}));
  ASSERT_EQ(desktop->calls[1].filters.size(), 1u);
  EXPECT_EQ(desktop->calls[1].filters[0].extensions, (std::vector<std::string>{".htm", ".html"}));
}

// Every text and the initial folder reach the desktop unchanged; the second ShowModal finds no
// queued folder and returns nullptr.
TEST(SelectFolderDialog, HandsItsTextsAndInitialFolderToTheDesktop) {
  ScopedScriptedDesktop desktop;
  auto initial = std::make_shared<FolderItem>("/tmp");
  auto chosen = std::make_shared<FolderItem>("/tmp/out");
  desktop->foldersToChoose.push_back(chosen);
  SelectFolderDialog dialog;
  dialog.ActionButtonCaption("Choose");
  dialog.Title("Output");
  dialog.PromptText("Where to?");
  dialog.InitialDirectory(initial);
  EXPECT_EQ(dialog.ShowModal(), chosen);
  EXPECT_EQ(dialog.ShowModal(), nullptr);
  ASSERT_EQ(desktop->calls.size(), 2u);
  const auto& request = desktop->calls[0].folderRequest;
  EXPECT_EQ(request.actionButtonCaption, "Choose");
  EXPECT_EQ(request.title, "Output");
  EXPECT_EQ(request.promptText, "Where to?");
  EXPECT_EQ(request.initialDirectory, initial);
}
}  // namespace
