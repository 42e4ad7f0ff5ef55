#include "gui/framework/DialogTemplate.h"

// Linear search by id: the first match wins, otherwise null.
const ControlTemplate* DialogTemplate::Find(int id) const {
  for (const ControlTemplate& control : controls) {
    if (control.id == id) return &control;
  }
  return nullptr;
}
