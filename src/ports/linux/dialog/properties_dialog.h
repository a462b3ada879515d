// The Properties dialog as the core's PropertiesView, over a PropertiesWindow, and the
// factory that makes one per opening. Values set from the presenter raise no events.
#pragma once

#include <QPointer>

#include "core/seam.h"
#include "ports/linux/dialog/properties_window.h"

namespace orv::lnx {

class QtPropertiesView : public PropertiesView {
public:
    explicit QtPropertiesView(PropertiesEvents& events);
    ~QtPropertiesView() override;

    void setChecked(DialogCheck box, bool on) override;
    bool isChecked(DialogCheck box) const override;
    void setSelection(DialogCombo combo, int index) override;
    int selection(DialogCombo combo) const override;
    void addComboItem(DialogCombo combo, const std::string& text) override;
    void clearComboItems(DialogCombo combo) override;
    int comboCount(DialogCombo combo) const override;
    void setComboText(DialogCombo combo, const std::string& text) override;
    std::string comboText(DialogCombo combo) const override;
    void setText1(const std::string& text) override;
    std::string text1() const override;
    void setText1Enabled(bool enabled) override;
    bool text1Enabled() const override;
    void setHideItemChecked(HideItem item, bool on) override;
    bool hideItemChecked(HideItem item) const override;
    std::optional<DialogCombo> focusedList() const override;
    void show() override;
    void popupMoreMenu(int xTwips, int yTwips) override;
    void close() override;

    // The window while it exists (null once closed); for tests.
    PropertiesWindow* window() const { return window_; }

private:
    QPointer<PropertiesWindow> window_;
};

class QtDialogFactory : public DialogFactory {
public:
    std::unique_ptr<PropertiesView> createPropertiesView(PropertiesEvents& events) override;
};

}  // namespace orv::lnx
