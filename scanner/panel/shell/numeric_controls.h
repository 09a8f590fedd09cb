// The numeric edit (one typed number, filtered keystrokes and pastes, a
// range reported on losing focus) and the combo box with grey items.
#pragma once

#include <windows.h>

#include <string>

#include "scanner/panel/core/numeric_text.h"
#include "scanner/panel/shell/panel_controls.h"
#include "shared/ui/window.h"

namespace panel::shell {

class CNumericEdit : public qui::Window {
 public:
  void Setup(const NumericValue& value, const NumericValue& minimum, const NumericValue& maximum,
             const NumericValue& fallback);
  // 0 (nothing shown) when the value lies outside the range.
  int SetValue(const NumericValue& value, int redraw);
  // 0 when the edit is empty; `out`'s type chooses the conversion.
  int GetValue(NumericValue* out);
  void SetMaximum(const NumericValue& value) { maximum_ = ConvertValue(value, maximum_.type); }
  void SetMinimum(const NumericValue& value) { minimum_ = ConvertValue(value, minimum_.type); }
  std::int32_t Type() const { return type_; }
  // False when the edit holds a value outside its range (empty is none).
  bool InRange();
  // A value outside the range: the fallback shown again, the range's
  // message, the focus back in the edit.
  void ReportRange();

  int reportRange = 1;

 protected:
  void PreSubclassWindow() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  EditText Read() const;
  void Write(const EditText& edit, bool always);
  void Check();
  void Show(const NumericValue& value);
  void Paste();

  std::int32_t type_ = kNumInt32;
  NumericValue value_ = MakeInteger(kNumInt32, 0);
  NumericValue maximum_ = MakeInteger(kNumInt32, 1000);
  NumericValue minimum_ = MakeInteger(kNumInt32, 0);
  NumericValue fallback_ = MakeInteger(kNumInt32, 0);
};

// An owner-drawn combo box whose items are grey unless bit 0 of their item
// data is set; a grey item chosen snaps back to the previous one.
class CDisableComboBox : public qui::Window, public OwnerDrawn {
 public:
  virtual bool IsItemEnabled(int index) const;
  void DrawItem(const DRAWITEMSTRUCT& item) override;
  // The parent passes its CBN_SELENDOK on (the selection before it is kept).
  void OnSelEndOk();
  static UINT SelEndOkMessage();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  int previous_ = -1;
};

}  // namespace panel::shell
