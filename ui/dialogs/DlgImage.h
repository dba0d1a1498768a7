#pragma once
// A text over a picture that the caller draws, closed with Enter, Escape or
// Home. The caller sets the place and the text, lays the box out and draws
// into the picture before DoModal.
#include <string>

#include "platform/gui/GdiObjects.h"
#include "ui/dialogs/MyDialog.h"
#include "ui/pictures/MemBitmap.h"

class DlgImage : public MyDialog {
public:
    DlgImage();

    // The box in main-window coordinates.
    void SetRect(int left, int top, int right, int bottom) { rect_ = {left, top, right, bottom}; }
    void SetText(const std::string& text) { text_ = text; }
    // Measures the text, places it and the picture and makes the picture
    // anew in the room left below the text; the caller draws into it.
    ui::MemBitmap& Layout();

    const plat::Rect& TextRect() const { return textRect_; }
    plat::Point PictureOrigin() const { return pictureOrigin_; }
    const ui::MemBitmap& Picture() const { return picture_; }

protected:
    bool OnInitDialog() override;
    void OnPaint(plat::Dc& dc) override;

private:
    std::string text_;
    ui::MemBitmap picture_;
    plat::Rect rect_{};
    plat::Rect textRect_{};
    plat::Point pictureOrigin_{};
    plat::Font font_;
};
