/*
 * Shows one saved test image in a dialog. The template lays out a sunken picture, a details line
 * and a Close button. OnInitDialog reads the file scaled to at most kPreviewSide, fits it into the
 * picture control keeping its aspect ratio, and writes the file's size, depth and resolution. If
 * reading fails, the details line shows the file name and the error, and Shown() stays false.
 */
#include "gui/scan/CImagePreviewDlg.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <filesystem>

#include "platform/Translate.h"
#include "scan/SavedImageReader.h"

DialogTemplate CImagePreviewDlg::MakeTemplate() {
  DialogTemplate t;
  t.name = "Image Preview";
  t.caption = "Image Preview";
  t.cx = 300;
  t.cy = 330;
  t.controls = {
      {kIdPicture, ControlKind::Picture, "", {7, 7, 286, 284}, kSunken},
      {kIdDetails, ControlKind::Text, "", {7, 296, 286, 9}, kNoPrefix},
      {kIdClose, ControlKind::DefaultButton, "&Close", {236, 309, 57, 15}},
  };
  return t;
}

CImagePreviewDlg::CImagePreviewDlg(std::string path) : CDialog(MakeTemplate()), path_(std::move(path)) {}

bool CImagePreviewDlg::OnInitDialog() {
  LocalizeDialog();
  const std::string name = std::filesystem::path(path_).filename().string();
  SetCaption(Translate("Image Preview") + " - " + name);
  std::string error;
  const std::optional<PreviewImage> image = ReadSavedImage(path_, kPreviewSide, error);
  if (!image) {
    SetDlgItemText(kIdDetails, name + ": " + error);
    return true;
  }
  // The QImage uses image->rgb's memory without copying, with rows of exactly three bytes per
  // pixel, so the scaled copy is made while that buffer is alive.
  QImage picture(image->rgb.data(), image->width, image->height, image->width * 3, QImage::Format_RGB888);
  const QSize box = GetDlgItem(kIdPicture)->size();
  SetItemPicture(kIdPicture, QPixmap::fromImage(picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  // Reports fileWidth and fileHeight, not the dimensions of the preview that was read.
  std::string details = name + "   " + std::to_string(image->fileWidth) + " x " + std::to_string(image->fileHeight) +
                        "   " + std::to_string(image->bitsPerPixel) + " bits";
  // The resolution is added only when it is positive.
  if (image->resolution > 0) details += "   " + std::to_string(image->resolution) + " dpi";
  SetDlgItemText(kIdDetails, details);
  shown_ = true;
  return true;
}
