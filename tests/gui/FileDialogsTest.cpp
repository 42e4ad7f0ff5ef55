/*
 * Checks how tool-style filter strings, made of pipe-separated description and pattern pairs
 * ending in a double pipe, become Qt name filters. Also checks how ShowFileDialog runs a
 * QFileDialog from a FileDialogRequest. ModalDriver's file-dialog handler acts on the dialog while
 * it is modal, and the call returns the chosen path, or no value when the dialog is cancelled.
 */
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ModalDriver.h"
#include "gui/framework/FileDialogs.h"

namespace {

TEST(FileFilterTest, ConvertsTheToolsFilterTexts) {
  struct Case {
    const char* filter;
    QStringList expected;
  };
  // Each pattern keeps its own spelling and gains the other cases of its extension, so *.Dat
  // becomes *.Dat *.dat *.DAT. *.* becomes *, and the description loses its own bracketed
  // patterns.
  const Case cases[] = {
      {"MOT File(*.MOT)|*.mot|All Files(*.*)|*.*||",
       {"MOT File (*.mot *.MOT)", "All Files (*)"}},
      {"Tiff File(*.TIF)|*.tif|All Files(*.*)|*.*||", {"Tiff File (*.tif *.TIF)", "All Files (*)"}},
      {"Dat File(*.DAT)|*.Dat|All Files(*.*)|*.*||",
       {"Dat File (*.Dat *.dat *.DAT)", "All Files (*)"}},
      // Several patterns in one pair; a description without its own patterns.
      {"Images|*.bmp;*.tif||", {"Images (*.bmp *.BMP *.tif *.TIF)"}},
      // The end mark stops the list; text after it is ignored.
      {"A(*.a)|*.a||B|*.b", {"A (*.a *.A)"}},
      // Nothing usable.
      {"", {}},
      {"Odd", {}},
      {"Empty patterns||", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertFileFilter(c.filter), c.expected) << c.filter;
  }
}

TEST(FileDialogTest, SaveAddsTheDefaultExtensionAndCancelGivesNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  {
    QFile existing(dir.filePath(QStringLiteral("FIRM.MOT")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  }

  FileDialogRequest save;
  save.save = true;
  save.filter = "Tiff File(*.TIF)|*.tif|All Files(*.*)|*.*||";
  save.defaultExtension = "tif";
  // The initial name has no extension, so accepting appends the default one: page becomes
  // page.tif.
  save.initialFile = dir.filePath(QStringLiteral("page")).toStdString();
  {
    ModalDriver driver;
    driver.OnFileDialog([](QFileDialog& dialog) {
      EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
      EXPECT_EQ(dialog.nameFilters().first().toStdString(), "Tiff File (*.tif *.TIF)");
      static_cast<QDialog&>(dialog).accept();
    });
    std::optional<std::string> chosen = ShowFileDialog(nullptr, save);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, dir.filePath(QStringLiteral("page.tif")).toStdString());
  }

  FileDialogRequest open;
  open.filter = "MOT File(*.MOT)|*.mot|All Files(*.*)|*.*||";
  open.initialFolder = dir.path().toStdString();
  {
    ModalDriver driver;
    // A rejected dialog gives an empty optional rather than a path.
    driver.OnFileDialog([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_FALSE(ShowFileDialog(nullptr, open).has_value());
  }
}

}  // namespace

// The name is typed into the dialog's own name field, as a person would; selecting it in
// the file list depends on the list having been read, which happens in the background.
TEST(FileDialogTest, OpenTakesTheTypedExistingFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  {
    QFile existing(dir.filePath(QStringLiteral("FIRM.MOT")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  }
  FileDialogRequest open;
  open.filter = "MOT File(*.MOT)|*.mot|All Files(*.*)|*.*||";
  open.initialFolder = dir.path().toStdString();
  {
    ModalDriver driver;
    driver.OnFileDialog([](QFileDialog& dialog) {
      // An open request accepts only a file that exists.
      EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
      auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(name, nullptr);
      // The typed name is relative to the initial folder, and the result is the full path.
      name->setText(QStringLiteral("FIRM.MOT"));
      static_cast<QDialog&>(dialog).accept();
    });
    std::optional<std::string> chosen = ShowFileDialog(nullptr, open);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, dir.filePath(QStringLiteral("FIRM.MOT")).toStdString());
  }
}
