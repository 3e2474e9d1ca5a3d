/*
 * Tests the default system services: the code page taken from the locale, message texts, GUIDs,
 * file tests, file streams and the lookup of modules linked into the program. The services objects
 * are created on the spot. File tests work inside a temporary folder, and the module test sets a
 * hook shared by the whole process and clears it at its end.
 */
#include "kit/rx/system_services.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kit/rx/file_buf.h"
#include "kit/rx/file_path.h"
#include "kit/rx/rx_messages.h"
#include "kit/rx/tests/kit_temp_folder.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

TEST(SystemServices, SystemCodePageFollowsTheLocalesAnsiCodePage) {
  struct Case {
    const char* locale;
    QvCodePageId id;
  };
  for (const Case& c : {Case{"ja_JP.UTF-8", 38}, Case{"ru_RU.UTF-8", 29}, Case{"C", 30},
                        Case{"zh_TW.UTF-8", 41}, Case{"de_DE.UTF-8", 30}}) {
    // LC_ALL takes precedence over the other locale variables, so the surroundings of the test run
    // do not matter. The variable is set for this round, and a new services object is made each
    // time so that no earlier answer can be reused.
    QvScopedEnvironment locale("LC_ALL", c.locale);
    EXPECT_EQ(QvStaticRxObject<ExSystemServices>().systemCodePage(), c.id) << c.locale;
  }
  // The ids are a numbering of the kit's own and not the code page numbers: 874, for instance, has
  // the id 37.
  EXPECT_EQ(qvCodePageIdOfAnsiCodePage(1258), 0u);
  EXPECT_EQ(qvCodePageIdOfAnsiCodePage(874), 37u);
  EXPECT_EQ(qvCodePageIdOfAnsiCodePage(1200), 43u);
}

TEST(SystemServices, MessagesAreFilledOnlyWhenArgumentsCome) {
  QvStaticRxObject<ExSystemServices> services;
  EXPECT_EQ(qvText(services.formatMessageArgs(5, {})), u"Invalid input");
  // Without arguments the placeholder stays in the text as it is, and with one it is filled in.
  EXPECT_EQ(qvText(services.formatMessageArgs(449, {})), u"Layout %d");
  EXPECT_EQ(qvText(services.formatMessage(449, 3)), u"Layout 3");
  EXPECT_EQ(qvText(services.formatMessageArgs(qvFirstCodePastTable(), {})), qvUnknownMessageText(qvFirstCodePastTable()));
  // Blanks around the name are trimmed before the extension is added.
  EXPECT_EQ(qvText(services.moduleFileName(u"  Modeler ")), u"Modeler.tlx");
  // "{8-4-4-4-12}" upper-case hex digits, of version 4 and variant 1.
  QvString guid = services.newGuidText();
  // 32 digits, 4 dashes and 2 braces.
  ASSERT_EQ(guid.length(), 38);
  const std::u16string text = qvText(guid);
  for (std::size_t i = 0; i < text.size(); ++i) {
    SCOPED_TRACE(i);
    const char16_t unit = text[i];
    if (i == 0) {
      EXPECT_EQ(unit, u'{');
    } else if (i == 37) {
      EXPECT_EQ(unit, u'}');
    } else if (i == 9 || i == 14 || i == 19 || i == 24) {
      // Groups of 8, 4, 4 and 4 digits after the brace put the dashes at 9, 14, 19 and 24.
      EXPECT_EQ(unit, u'-');
    } else {
      EXPECT_TRUE((unit >= u'0' && unit <= u'9') || (unit >= u'A' && unit <= u'F'));
    }
  }
  // The third group begins at 15 with the version digit. The fourth begins at 20, where the
  // variant's two fixed top bits, 10, leave 8, 9, A or B.
  EXPECT_EQ(text[15], u'4');
  EXPECT_NE(std::u16string_view(u"89AB").find(text[20]), std::u16string_view::npos);
  EXPECT_NE(qvText(guid), qvText(services.newGuidText()));
}

// Every byte of a GUID is a value of its own: across GUIDs each digit but the version's takes
// more than one value, and within one the bytes besides the version's and the variant's are not
// all one value (chances of 16^-63 and 256^-13 of a false alarm).
TEST(SystemServices, GuidDigitsAreEachRandom) {
  QvStaticRxObject<ExSystemServices> services;
  std::u16string first;
  std::vector<bool> varies(38, false);
  for (int n = 0; n < 64; ++n) {
    SCOPED_TRACE(n);
    const std::u16string text = qvText(services.newGuidText());
    ASSERT_EQ(text.size(), 38u);
    if (n == 0) first = text;
    // A position once seen to differ from the first GUID stays marked, so one difference in 64
    // rounds is enough.
    for (std::size_t i = 0; i < text.size(); ++i) varies[i] = varies[i] || text[i] != first[i];
    std::u16string digits;
    for (char16_t unit : text)
      if (unit != u'{' && unit != u'}' && unit != u'-') digits += unit;
    std::set<std::u16string> bytes;
    // With braces and dashes gone, the version digit is digit 12 and thus in byte 6, and the
    // variant is at digit 16 in byte 8. The set holds one entry if the other fourteen bytes are
    // equal.
    for (std::size_t byte = 0; byte < 16; ++byte)
      if (byte != 6 && byte != 8) bytes.insert(digits.substr(2 * byte, 2));
    EXPECT_GT(bytes.size(), 1u);
  }
  for (std::size_t i = 1; i < 37; ++i) {
    // Dashes and the version digit never change. Position 20 must vary as well, although it has
    // just four possible values.
    const bool fixed = i == 9 || i == 14 || i == 15 || i == 19 || i == 24;
    EXPECT_EQ(varies[i], !fixed) << i;
  }
}

TEST(SystemServices, FileTestsAnswerWithoutThrowing) {
  QvTestFolder folder;
  QvString file = qvPathFromUtf8(folder.write("a.dwg", "12345"));
  QvString missing = qvPathFromUtf8(folder / "none.dwg");
  QvString directory = qvPathFromUtf8(folder.path());
  QvStaticRxObject<ExSystemServices> services;
  EXPECT_TRUE(services.canAccessFile(file, kQvAccessRead));
  EXPECT_TRUE(services.canAccessFile(file, kQvAccessRead | kQvAccessWrite));
  // A folder exists but does not pass as a file.
  EXPECT_FALSE(services.canAccessFile(directory, kQvAccessRead));
  // Even when no particular access is asked for, the file has to exist.
  EXPECT_FALSE(services.canAccessFile(missing, 0));
  EXPECT_EQ(services.fileSize(file), 5);
  // A missing file is reported as -1, which keeps it apart from an empty file of size 0.
  EXPECT_EQ(services.fileSize(missing), -1);
  EXPECT_EQ(services.fileModificationTime(missing), -1);
  EXPECT_GT(services.fileModificationTime(file), 0);
}

TEST(SystemServices, OpensReadStreamsForReadAccessAndWriteStreamsOtherwise) {
  QvTestFolder folder;
  QvStaticRxObject<ExSystemServices> services;
  QvString path = qvPathFromUtf8(folder / "new.dwg");
  QvStreamBufPtr writer = services.openFileStream(path, kQvAccessWrite, 0, kQvCreateAlways);
  writer->putBytes("abc", 3);
  EXPECT_NE(dynamic_cast<QvWrFileBuf*>(writer.get()), nullptr);
  // Closed before the file is opened for reading, while the pointer still holds the stream, so
  // that the three bytes are in the file when its length is asked.
  static_cast<QvWrFileBuf*>(writer.get())->close();
  QvStreamBufPtr reader = services.openFileStream(path, kQvAccessRead, 0, kQvOpenExisting);
  EXPECT_EQ(reader->length(), 3u);
  EXPECT_EQ(qvCodeThrownBy([&] { services.openFileStream(u"", kQvAccessRead, 0, 3); }),
            eQvNoFilename);
  // A folder is a name that cannot be opened, and its code differs from that of an empty name.
  EXPECT_EQ(qvCodeThrownBy([&] {
              services.openFileStream(qvPathFromUtf8(folder.path()), kQvAccessRead, 0, 3);
            }),
            eQvCantOpenFile);
}

int made = 0;
QvRxModule* countingEntry(const QvString& name) {
  // The count shows at the end that names which do not match never reach the entry function.
  ++made;
  return new QvRxStaticModule<QvRxModule>(name);
}

TEST(StaticModuleMap, MatchesTheExactNameOrTheNameWithTlxAndCaseMatters) {
  // The row with a null name ends the map.
  const QvRxStaticModuleEntry map[] = {{u"ModelerGeometry", countingEntry}, {nullptr, nullptr}};
  QvStaticRxObject<ExSystemServices> services;
  // The second argument chooses how a failure is told: true returns null, while false throws, as
  // the call for Other below shows.
  EXPECT_EQ(services.loadModuleBinary(u"ModelerGeometry", true), nullptr);  // no map yet
  // The hook keeps a pointer to this local array, so it has to be cleared before the test returns.
  qvSystemHooks().staticModuleMap = map;
  for (const char16_t* name : {u"ModelerGeometry", u"ModelerGeometry.tlx"}) {
    QvRxModule* module = qvFindStaticModule(name);
    ASSERT_NE(module, nullptr);
    // The module carries the name that was asked for, extension included, and not the name in the
    // map.
    EXPECT_EQ(qvText(module->moduleName()), name);
    module->deleteModule();
  }
  for (const char16_t* name :
       {u"modelergeometry.tlx", u"ModelerGeometry.tlx.tlx", u"ModelerGeometr.tlx", u".tlx", u""})
    EXPECT_EQ(qvFindStaticModule(name), nullptr);
  // A name that goes on past a 0 unit where the entry's name ends.
  EXPECT_EQ(qvFindStaticModule(QvString(u"ModelerGeometry\0X", 17)), nullptr);
  // The extension tlx is the one accepted after an entry's name, so the same name with dll is
  // unknown.
  EXPECT_EQ(services.loadModuleBinary(u"ModelerGeometry.dll", true), nullptr);
  EXPECT_EQ(qvCodeThrownBy([&] { services.loadModuleBinary(u"Other", false); }), eQvFileNotFound);
  // Two lookups succeeded, one for each accepted spelling, and the refused names created no
  // module.
  EXPECT_EQ(made, 2);
  qvSystemHooks().staticModuleMap = nullptr;
}

}  // namespace
