#pragma once
// One picture file with an optional title line above it, fitted into the
// window; horizontal swipes become "previous" and "next" requests of a
// gallery. A file that cannot be read shows the text of its result code.
#include <string>

#include "platform/gui/Bitmap.h"
#include "ui/widgets/DoubleBuffer.h"

class ImageWnd : public CWndDoubleBuffer {
public:
    // The gallery that moves through its pictures; the window calls only the
    // first two.
    class IGalery {
    public:
        virtual ~IGalery() = default;
        virtual void ShowPrevious() = 0;
        virtual void ShowNext() = 0;
        virtual void ShowFirst() {}
        virtual void ShowLast() {}
        virtual void Close() {}
    };

    ImageWnd();

    bool alignToCorner = false;
    bool enlarge = true;

    // False when the file is no readable picture (its error text is shown).
    bool Load(const std::string& path, const std::string& title);
    // The title is the file's folder.
    bool Load(const std::string& path);
    void SetFitRect(const plat::Rect& r);
    void SetBackgroundBrush(const plat::Brush& b) { background_ = b; }
    void SetTextColour(plat::Color c) { textColour_ = c; }
    void SetFont(const plat::Font& f) { font_ = f; }
    void SetGallery(IGalery* g) { gallery_ = g; }

    bool HasPicture() const { return !picture_.IsNull(); }
    const std::string& ErrorText() const { return error_; }
    const std::string& Title() const { return title_; }
    const plat::Rect& PictureArea() const { return pictureArea_; }
    // Where the picture was drawn last (empty when it was not).
    const plat::Rect& DrawnRect() const { return drawn_; }

protected:
    void Draw(plat::Dc& dc) override;
    void OnResized(int, int) override { Redraw(); }
    void OnMouse(std::uint32_t msg, plat::Point client, plat::WParam keys) override;

    virtual void DrawError(plat::Dc& dc);
    virtual void DrawTitle(plat::Dc& dc);
    virtual void DrawImage(plat::Dc& dc);

private:
    void MoveToFit();

    std::string path_, title_, error_;
    plat::Font font_;
    plat::Brush background_;
    plat::Color textColour_;
    plat::Bitmap picture_;
    plat::Rect pictureArea_, drawn_, fitRect_;
    plat::Point press_;
    IGalery* gallery_ = nullptr;
};
