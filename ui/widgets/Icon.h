#pragma once
// One module button of the home screen: the home screen's background behind
// it, a frame (another one while it has the focus), its picture and a caption.
// A double click runs its action on the button release; single clicks and
// moves go on to the home screen, which scrolls its pages with them.
#include <string>

#include "ui/pictures/ImageFileRef.h"
#include "ui/pictures/Picture.h"
#include "ui/widgets/DoubleBuffer.h"

namespace ui {
class MemBitmap;
}
class Icon;

// What a confirmed icon does (the home screen opens its module).
class IconAction {
public:
    virtual ~IconAction() = default;
    virtual void Run(Icon& icon) = 0;
    // The icon took the focus (a key, a click or the screen's own move).
    virtual void Focused(Icon& icon) { (void)icon; }
};

class Icon : public CWndDoubleBuffer {
public:
    void SetFrames(const ui::MemBitmap* background, const ui::Picture* focusedFrame, const ui::Picture* frame);
    void SetAction(IconAction* action) { action_ = action; }
    // The normal picture, and the focused one (the normal one again when the
    // focused reference names no file).
    void LoadPictures(const PictureFile& focused, const PictureFile& normal);
    void SetCaption(const std::string* caption) { caption_ = caption; }

    const std::string* Caption() const { return caption_; }
    bool HasPicture() const { return !picture_.IsEmpty(); }

protected:
    void OnResized(int cx, int cy) override;
    void Draw(plat::Dc& dc) override;
    void OnMouse(std::uint32_t msg, plat::Point client, plat::WParam keys) override;
    void OnSetFocus(plat::Handle previous) override;
    void OnKillFocus(plat::Handle next) override;

private:
    void ForwardToParent(std::uint32_t msg, plat::Point client, plat::WParam keys);

    IconAction* action_ = nullptr;
    const ui::MemBitmap* background_ = nullptr;
    const ui::Picture* frame_ = nullptr;
    const ui::Picture* focusedFrame_ = nullptr;
    ui::Picture picture_;
    ui::Picture focusedPicture_;
    const std::string* caption_ = nullptr;
    bool doubleClicked_ = false;
};
