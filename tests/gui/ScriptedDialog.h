/*
 * A CDialog test double whose handlers come from std::function members the test assigns. Most
 * overrides append a text entry to events, then call the matching hook if one is set. OnCommand
 * always passes on to the base class after its hook, and OnCancel does so unless refuseCancel is
 * set. Without a hook, OnInitDialog returns true, and OnMessage and OnKeyDown return false.
 * OnKeyDown records no event, and OnDestroy only records.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "gui/framework/CDialog.h"

// A CDialog whose handlers are set by the test, recording what reached them.
class ScriptedDialog : public CDialog {
public:
  using CDialog::CDialog;

  std::function<bool(ScriptedDialog&)> onInit;
  std::function<void(ScriptedDialog&, int id, int code)> onCommand;
  std::function<void(ScriptedDialog&, int id)> onTimer;
  std::function<bool(ScriptedDialog&, unsigned, uintptr_t, intptr_t)> onMessage;
  std::function<bool(ScriptedDialog&, int key, int focusId)> onKey;
  std::function<void(ScriptedDialog&, int id, int code)> onNotify;
  // Set to true to keep the dialog open on Cancel. The "cancel" event is still recorded.
  bool refuseCancel = false;

  std::vector<std::string> events;

protected:
  bool OnInitDialog() override {
    events.push_back("init");
    return onInit ? onInit(*this) : true;
  }
  void OnCommand(int id, int code) override {
    events.push_back("command " + std::to_string(id) + "/" + std::to_string(code));
    if (onCommand) onCommand(*this, id, code);
    CDialog::OnCommand(id, code);
  }
  void OnCancel() override {
    events.push_back("cancel");
    if (!refuseCancel) CDialog::OnCancel();
  }
  void OnTimer(int id) override {
    events.push_back("timer " + std::to_string(id));
    if (onTimer) onTimer(*this, id);
  }
  bool OnMessage(unsigned message, uintptr_t w, intptr_t l) override {
    events.push_back("message " + std::to_string(message));
    return onMessage ? onMessage(*this, message, w, l) : false;
  }
  // Key presses are not added to events, only passed to the hook.
  bool OnKeyDown(int key, int focusId) override {
    return onKey ? onKey(*this, key, focusId) : false;
  }
  void OnNotify(int id, int code) override {
    events.push_back("notify " + std::to_string(id) + "/" + std::to_string(code));
    if (onNotify) onNotify(*this, id, code);
  }
  void OnDestroy() override { events.push_back("destroy"); }
};
