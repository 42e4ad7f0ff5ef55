/*
 * Registers a single Qt event type for dialog messages on first use, and removes every queued
 * event of that type.
 */
#include "gui/framework/CDialogMessageEvent.h"

#include <QCoreApplication>

QEvent::Type CDialogMessageEvent::EventType() {
  static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

void RemovePendingDialogMessages() {
  QCoreApplication::removePostedEvents(nullptr, CDialogMessageEvent::EventType());
}
