// The window's definition as data: which definitions can be built, the edit boxes the
// handlers work on, and the help text's gradient.

#include "app/shell/control_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace veyla::shell::testing {
namespace {

// Builds a row that differs from the others only in name, kind and container; every other field is
// the same in each row, so HoldsTogether's verdict turns on those three alone.
ControlDefinition Row(std::string_view name, ControlKind kind, std::string_view container) {
  return {name, kind, container, 0, 0, 10, 10, "", true, {}};
}

TEST(ControlTableTest, OnlyADefinitionThatHoldsTogetherCanBeBuilt) {
  EXPECT_TRUE(HoldsTogether(kControls));
  const ControlDefinition group = Row("分组框1", ControlKind::GroupBox, kWindowName);
  // Most cases add one row to a group box that sits in the window, so the outcome rests on that
  // added row; the last two stand without it.
  const struct {
    const char* what;
    std::vector<ControlDefinition> rows;
    bool holds;
  } cases[] = {
      {"a control in a group box", {group, Row("按钮9", ControlKind::PushButton, "分组框1")}, true},
      {"a container that is no group box",
       {group, Row("按钮9", ControlKind::PushButton, "分组框7")},
       false},
      {"a group box inside a group box",
       {group, Row("分组框2", ControlKind::GroupBox, "分组框1")},
       false},
      {"a name used twice", {group, Row("分组框1", ControlKind::Label, kWindowName)}, false},
      {"the window's own name", {Row(kWindowName, ControlKind::Label, kWindowName)}, false},
      {"two file dialogs",
       {Row("通用对话框1", ControlKind::FileDialog, kWindowName),
        Row("通用对话框2", ControlKind::FileDialog, kWindowName)},
       false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HoldsTogether(c.rows), c.holds) << c.what;
  }
}

// Each edit box the handlers read or write is its own edit control of the table.
TEST(ControlTableTest, EveryEditBoxOfTheHandlersIsAnEditControl) {
  // A set, so two boxes mapped to one control leave fewer than five names for the count below.
  std::set<std::string_view> names;
  for (const app::EditBox box :
       {app::EditBox::Message, app::EditBox::HidePassword, app::EditBox::FileName,
        app::EditBox::RevealedMessage, app::EditBox::ReadPassword}) {
    const std::string_view name = ControlName(box);
    names.insert(name);
    const auto row = std::find_if(kControls.begin(), kControls.end(),
                                  [name](const ControlDefinition& c) { return c.name == name; });
    // ASSERT ends the test here, so the kind check never reads through the end iterator.
    ASSERT_NE(row, kControls.end()) << name;
    EXPECT_TRUE(row->kind == ControlKind::MultiLineEdit || row->kind == ControlKind::LineEdit ||
                row->kind == ControlKind::MaskedLineEdit)
        << name;
  }
  // Five distinct names for five boxes: no two boxes share one control.
  EXPECT_EQ(names.size(), 5U);
  EXPECT_EQ(ControlName(app::EditBox::ReadPassword), "编辑框4");
}

// Worked case: x=82 is halfway from silver (192,192,192) to pink (255,128,192); red is
// 192+63/2=223.5, cut to 223, and green is 192-64/2=160.
TEST(GradientTest, ColumnColours) {
  const struct {
    const char* what;
    int x;
    int width;
    Rgb colour;
  } cases[] = {
      {"left edge: silver", 0, 328, {192, 192, 192}},
      {"halfway to pink: cut, not rounded", 82, 328, {223, 160, 192}},
      {"middle: pink", 164, 328, {255, 128, 192}},
      {"right edge: grey", 327, 328, {128, 128, 128}},
      {"odd width: last column past both segments", 4, 5, {128, 128, 128}},
      {"one column: no segment", 0, 1, {192, 192, 192}},
  };
  for (const auto& c : cases) {
    const Rgb rgb = GradientColumnColour(c.x, c.width);
    // Compared as vectors, so a failure prints all three channels together.
    EXPECT_EQ(std::vector<int>({rgb.red, rgb.green, rgb.blue}),
              std::vector<int>({c.colour.red, c.colour.green, c.colour.blue}))
        << c.what;
  }
}

}  // namespace
}  // namespace veyla::shell::testing
