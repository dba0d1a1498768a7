/*
 * Draws shapes, text and images into a Bitmap with cairo and Pango, in coordinates shifted by an
 * origin. Shapes and text go through Paint, which either draws on the target or flips its pixels
 * through a mask, though solid rectangles and thin lines are written directly when DirectClip
 * allows it. Clips are kept in state_ in device coordinates, and Restore and every clip change
 * rebuild the cairo clip from that list. Text is shaped once by LayOut, with the help of a cache
 * per thread, and that layout serves both measuring and drawing. Drawn text is then checked by
 * CheckInk, which reports cut or covered text to one shared listener.
 */
#include "platform/gui/Dc.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace plat {

namespace {

constexpr double kPi = 3.14159265358979323846;

void set_source(cairo_t* cr, Color c, std::uint8_t alpha)
{
    // cairo takes the colour without premultiplication and applies the alpha itself, unlike the
    // pixel words that to_pixel makes.
    cairo_set_source_rgba(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0, alpha / 255.0);
}

// A plain function deleter: Dc::TextLayout holds one and has outside linkage.
using LayoutPtr = std::unique_ptr<PangoLayout, decltype(&g_object_unref)>;

// What a layout depends on besides the context: the font, the text and the
// flags and width that shape it.
struct LayoutKey {
    std::string face;
    std::string text;
    int pixelHeight = 0;
    int weight = 0;
    int wrapWidth = 0;
    unsigned flags = 0;
    bool italic = false;
    bool underline = false;
    // Compares all the fields, so a field added here takes part by itself. LayoutKeyHash may lag
    // behind without harm to correctness, because equal keys would still hash alike.
    bool operator==(const LayoutKey&) const = default;
};

struct LayoutKeyHash {
    size_t operator()(const LayoutKey& k) const
    {
        size_t h = std::hash<std::string>{}(k.text);
        // The flags move up two bits to leave the lowest two for italic and underline, so the
        // three share one word without overlapping.
        for (const size_t v : {std::hash<std::string>{}(k.face), static_cast<size_t>(k.pixelHeight),
                               static_cast<size_t>(k.weight), static_cast<size_t>(k.wrapWidth),
                               static_cast<size_t>(k.flags) << 2 | k.italic << 1 | k.underline})
            h = h * 1000003u ^ v;
        return h;
    }
};

// Text is laid out in one Pango context per thread, kept: making a context for
// every text cost more than laying the text out. It is brought up to date with
// an image surface once; every target is an image surface under whole-pixel
// translations (which Pango leaves out), so it lays out exactly as a context
// made fresh for the target would. Contexts are not shared between threads.
//
// Labels drawn in every frame (an animated model's arrow numbers, axis values)
// come back with the same text and font: the layouts of the short texts last
// used are kept as well, so that a frame shapes only what is new. A kept
// layout is laid out again by Pango itself should its context change.
class ThreadText {
public:
    // Each thread builds its own instance at its first call and destroys it when the thread ends,
    // so neither the context nor the cache needs a lock.
    static ThreadText& Get()
    {
        thread_local ThreadText text;
        return text;
    }

    PangoContext* Context() const { return ctx_; }

    // A new reference to the kept layout, or none.
    LayoutPtr Find(const LayoutKey& key)
    {
        const auto at = index_.find(key);
        if (at == index_.end())
            return LayoutPtr(nullptr, &g_object_unref);
        // Moving the node to the front marks it as the latest used. splice keeps list iterators
        // valid, so the entry in index_ needs no update.
        used_.splice(used_.begin(), used_, at->second);
        // The caller gets a reference of its own, so the layout lives on even if Keep later drops
        // it from the cache.
        return LayoutPtr(static_cast<PangoLayout*>(g_object_ref(at->second->second.get())), &g_object_unref);
    }

    // Call this only after Find has missed for the same key, as LayOut does. A second node with an
    // equal key would not enter index_, and dropping either node would remove the index entry that
    // belongs to the other.
    void Keep(LayoutKey key, PangoLayout* layout)
    {
        // The length counts bytes, not characters: 64 bytes are still kept, 65 are not, and
        // accented letters use up the limit faster in UTF-8.
        if (key.text.size() > kLongestKept)
            return;
        used_.emplace_front(std::move(key), LayoutPtr(static_cast<PangoLayout*>(g_object_ref(layout)), &g_object_unref));
        index_.emplace(used_.front().first, used_.begin());
        if (used_.size() > kKept) {
            // The index entry has to go first, because the key used to find it lives in the node
            // that pop_back destroys. At 4097 entries the one used longest ago is dropped.
            index_.erase(used_.back().first);
            used_.pop_back();
        }
    }

    ThreadText(const ThreadText&) = delete;
    ThreadText& operator=(const ThreadText&) = delete;

private:
    // Enough for a model's direction numbers; only labels, not paragraphs.
    static constexpr size_t kKept = 4096;
    static constexpr size_t kLongestKept = 64;

    ThreadText() : ctx_(pango_font_map_create_context(pango_cairo_font_map_get_default()))
    {
        // The resolution scales font sizes given in points. make_layout sets absolute pixel sizes,
        // which it leaves alone.
        pango_cairo_context_set_resolution(ctx_, 96.0);
        cairo_font_options_t* fo = cairo_font_options_create();
        cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_SLIGHT);
        // With hinted metrics cairo rounds the font's measures to whole pixels, which keeps the
        // spacing of letters even from one place to the next.
        cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_ON);
        pango_cairo_context_set_font_options(ctx_, fo);
        cairo_font_options_destroy(fo);
        // Once only: Pango counts every update as a change, which would lay
        // the kept layouts out anew.
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        cairo_t* cr = cairo_create(surface);
        pango_cairo_update_context(cr, ctx_);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    ~ThreadText()
    {
        // The index holds iterators into the list, so it is emptied before the nodes go. The
        // layouts are released before the reference on their context.
        index_.clear();
        used_.clear();
        g_object_unref(ctx_);
    }

    // Owned: the constructor receives the reference and the destructor gives it up.
    PangoContext* ctx_;
    std::list<std::pair<LayoutKey, LayoutPtr>> used_; // most recently used first
    std::unordered_map<LayoutKey, std::list<std::pair<LayoutKey, LayoutPtr>>::iterator, LayoutKeyHash> index_;
};

// Makes a layout with the font set but no text yet. It uses the calling thread's context, so the
// layout must stay on that thread.
LayoutPtr make_layout(const Font& font)
{
    LayoutPtr layout(pango_layout_new(ThreadText::Get().Context()), &g_object_unref);
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, resolve_font_family(font.face).c_str());
    // Pango counts in units of 1/PANGO_SCALE, with 1024 to the pixel: a height of 13 becomes
    // 13312.
    pango_font_description_set_absolute_size(desc, font.pixelHeight * static_cast<double>(PANGO_SCALE));
    // Keeps the weight within Pango's range, so a weight of 0 becomes 100, the thinnest, and not
    // the normal 400.
    pango_font_description_set_weight(desc, static_cast<PangoWeight>(std::clamp(font.weight, 100, 1000)));
    pango_font_description_set_style(desc, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(layout.get(), desc);
    // The layout has taken a copy of the description, so this one can be freed at once.
    pango_font_description_free(desc);
    return layout;
}

// Removes '&' markers: "&&" is one ampersand, "&x" underlines x.
void set_text_with_prefix(PangoLayout* layout, const std::string& text, bool prefix, bool underlineAll)
{
    PangoAttrList* attrs = pango_attr_list_new();
    std::string out;
    if (prefix) {
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '&') {
                out += text[i];
                continue;
            }
            // A single '&' at the very end marks nothing and is dropped.
            if (i + 1 >= text.size())
                break;
            if (text[i + 1] == '&') {
                out += '&';
                ++i;
                continue;
            }
            // Finds the length of the UTF-8 character after the marker from its first byte, so
            // that the underline spans the whole character and not just one byte of it. A first
            // byte of 0xC3, for instance, means two bytes.
            size_t len = 1;
            const unsigned char lead = static_cast<unsigned char>(text[i + 1]);
            if (lead >= 0xF0)
                len = 4;
            else if (lead >= 0xE0)
                len = 3;
            else if (lead >= 0xC0)
                len = 2;
            // A character cut short at the end of the text must not run past it.
            len = std::min(len, text.size() - i - 1);
            PangoAttribute* u = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
            // Pango wants byte offsets into the text it shows, so they are counted in out, where
            // markers are already gone. In "A&&B&x" the x stands at byte 5 of the source but at
            // byte 3 of "A&Bx", and the underline covers 3 to 4.
            u->start_index = static_cast<guint>(out.size());
            u->end_index = static_cast<guint>(out.size() + len);
            pango_attr_list_insert(attrs, u);
            out.append(text, i + 1, len);
            // Lands on the last byte of the character; the loop's own step then moves past it.
            i += len;
        }
    } else {
        out = text;
    }
    // A new attribute spans the whole text unless its range is set. The list takes ownership of
    // it, as it does of the single underlines above.
    if (underlineAll)
        pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    pango_layout_set_text(layout, out.data(), static_cast<int>(out.size()));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
}

void ellipse_path(cairo_t* cr, double cx, double cy, double rx, double ry)
{
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, cx - std::max(rx, 0.0), cy - std::max(ry, 0.0), 2 * std::max(rx, 0.0),
                        2 * std::max(ry, 0.0));
        return;
    }
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    // Without a new sub-path cairo would join the arc to the current point with a straight line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_close_path(cr);
    // The path survives the restore, but the scaling does not, so a stroke made afterwards has the
    // same width all round.
    cairo_restore(cr);
}

} // namespace

namespace {

// Guards cutListener, which all threads and all Dc objects share.
std::mutex cutListenerMutex;
std::function<void(const TextCut&)> cutListener;

// Ink extents are rounded outwards to whole pixels: a glyph that touches the
// edge may stand out by one.
constexpr int kCutTolerance = 1;

bool ink_inside(const Rect& ink, const Rect& box)
{
    return ink.left >= box.left - kCutTolerance && ink.top >= box.top - kCutTolerance &&
           ink.right <= box.right + kCutTolerance && ink.bottom <= box.bottom + kCutTolerance;
}

} // namespace

// Replaces the one listener; an empty function turns the reports off. The call waits while another
// thread is delivering a report.
void SetTextCutListener(std::function<void(const TextCut&)> listener)
{
    std::lock_guard<std::mutex> lock(cutListenerMutex);
    cutListener = std::move(listener);
}

// Expects box and ink in this Dc's own coordinates, with box null when the text was not held to a
// rectangle. Text counts as cut when its ink leaves the box, leaves the visible area, or lies
// under a covered rectangle.
void Dc::CheckInk(const std::string& text, const Rect* box, const Rect& ink) const
{
    // Text without ink, such as spaces, has nothing that could be cut.
    if (ink.IsEmpty())
        return;
    bool cut = box && !ink_inside(ink, *box);
    // shown_ and the clips are in device coordinates, so they are moved back by the origin to
    // compare with the ink. Polygon clips are passed over, and a cut made by one of them alone
    // goes unreported.
    Rect shown = shown_.Offset(-origin_.x, -origin_.y);
    for (const ClipOp& op : state_.clips)
        if (!op.polygon)
            shown = shown.Intersect(op.rect.Offset(-origin_.x, -origin_.y));
    cut = cut || !ink_inside(ink, shown);
    // The cover must hide more than the outward rounding of the ink.
    const Rect inner{ink.left + kCutTolerance, ink.top + kCutTolerance, ink.right - kCutTolerance,
                     ink.bottom - kCutTolerance};
    for (const Rect& c : covered_)
        cut = cut || !c.Intersect(inner).IsEmpty();
    if (!cut)
        return;
    // The listener runs with the lock held. It must not call SetTextCutListener or draw text that
    // would be reported itself, since this mutex cannot be locked twice by one thread.
    std::lock_guard<std::mutex> lock(cutListenerMutex);
    if (cutListener)
        cutListener(TextCut{text, box ? *box : ink, ink});
}

Dc::Dc(Bitmap& target) : Dc(target, {0, 0}, Rect{0, 0, target.Width(), target.Height()}) {}

// Keeps only a pointer to the target, which the destructor still uses, so the bitmap must outlive
// the Dc. The clip is given in the target's pixels, not relative to origin, and is cut to the
// bitmap, so the code that writes pixels directly can rely on it for its bounds.
Dc::Dc(Bitmap& target, Point origin, const Rect& clip)
    : target_(&target), origin_(origin), baseClip_(clip.Intersect({0, 0, target.Width(), target.Height()})),
      shown_(baseClip_)
{
    cr_ = cairo_create(target.Surface());
    ApplyClips(cr_);
    // ApplyClips leaves the identity matrix, so the origin must be set again after each call to
    // it. With origin (10, 20), a point drawn at (3, 4) lands on pixel (13, 24).
    cairo_translate(cr_, origin_.x, origin_.y);
}

Dc::~Dc()
{
    cairo_surface_flush(target_->Surface());
    cairo_destroy(cr_);
}

// Sets the clip of a fresh context in device coordinates; leaves the identity matrix.
void Dc::ApplyClips(cairo_t* cr) const
{
    cairo_identity_matrix(cr);
    // A cairo clip can only shrink, so it is thrown away and built up again from the base clip and
    // the whole list.
    cairo_reset_clip(cr);
    // Clip edges are hard: a pixel is either in or out, which keeps the clip in step with the
    // direct pixel writers.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_new_path(cr);
    cairo_rectangle(cr, baseClip_.left, baseClip_.top, baseClip_.Width(), baseClip_.Height());
    cairo_clip(cr);
    for (const ClipOp& op : state_.clips) {
        if (op.polygon) {
            // A polygon without points leaves the clip as it was; Paint follows the same rule for
            // its mask.
            if (op.points.empty())
                continue;
            cairo_move_to(cr, op.points[0].x, op.points[0].y);
            for (size_t i = 1; i < op.points.size(); ++i)
                cairo_line_to(cr, op.points[i].x, op.points[i].y);
            cairo_close_path(cr);
        } else {
            cairo_rectangle(cr, op.rect.left, op.rect.top, op.rect.Width(), op.rect.Height());
        }
        cairo_clip(cr);
    }
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
}

// The copy holds what is in state_, such as pen, brush, font, draw mode and clips. The current
// position pos_ is not part of it, so Restore does not bring it back.
void Dc::Save() { saved_.push_back(state_); }

void Dc::Restore()
{
    // A Restore without a matching Save changes nothing.
    if (saved_.empty())
        return;
    state_ = std::move(saved_.back());
    saved_.pop_back();
    // The state brought back may have a wider clip than the current one, so the cairo clip has to
    // be rebuilt to match.
    ApplyClips(cr_);
    cairo_translate(cr_, origin_.x, origin_.y);
}

void Dc::IntersectClipRect(const Rect& r)
{
    ClipOp op;
    // Stored in device coordinates, the form that ApplyClips, DirectClip and the mask in Paint
    // expect.
    op.rect = r.Offset(origin_.x, origin_.y);
    state_.clips.push_back(op);
    ApplyClips(cr_);
    cairo_translate(cr_, origin_.x, origin_.y);
}

void Dc::IntersectClipPolygon(const std::vector<Point>& points)
{
    ClipOp op;
    op.polygon = true;
    for (Point p : points)
        op.points.push_back({p.x + origin_.x, p.y + origin_.y});
    state_.clips.push_back(std::move(op));
    ApplyClips(cr_);
    cairo_translate(cr_, origin_.x, origin_.y);
}

void Dc::ResetClip()
{
    // The base clip stays in force, and states already saved keep their own clip lists.
    state_.clips.clear();
    ApplyClips(cr_);
    cairo_translate(cr_, origin_.x, origin_.y);
}

Rect Dc::ClipBox() const
{
    double x1, y1, x2, y2;
    // The extents come back in this Dc's coordinates because the origin is still in cr_'s matrix.
    // They are rounded outwards, so the box never leaves out part of the clip.
    cairo_clip_extents(cr_, &x1, &y1, &x2, &y2);
    return {static_cast<int>(std::floor(x1)), static_cast<int>(std::floor(y1)), static_cast<int>(std::ceil(x2)),
            static_cast<int>(std::ceil(y2))};
}

Color Dc::GetPixel(int x, int y) const
{
    cairo_surface_flush(target_->Surface());
    // The clip plays no part in reading; only a place outside the bitmap gives 0xFFFFFFFF.
    return target_->GetPixel(x + origin_.x, y + origin_.y);
}

void Dc::SetPixel(int x, int y, Color c)
{
    // The centre of the pixel is tested, since its corner may lie exactly on the edge of the clip.
    if (!cairo_in_clip(cr_, x + 0.5, y + 0.5))
        return;
    FillRect({x, y, x + 1, y + 1}, c);
}

// Runs a path-and-paint function either straight onto the target or, in XOR mode, into
// a coverage mask that then flips the covered target pixels by the colour.
template <class PathFn>
void Dc::Paint(Color c, std::uint8_t alpha, bool antialias, PathFn&& path)
{
    // The save and restore keep the source, dashes, fill rule and clips set by path from leaking
    // into later drawing. The path itself is not covered by them, so path must end with a fill or
    // stroke that uses it up.
    if (state_.drawMode == DrawMode::Copy) {
        cairo_save(cr_);
        cairo_set_antialias(cr_, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
        set_source(cr_, c, alpha);
        path(cr_);
        cairo_restore(cr_);
        return;
    }
    // The mask covers only what the path inks inside the clip, not the whole
    // target: a recording of the path gives its extent.
    Rect box = baseClip_.Intersect(ClipBox().Offset(origin_.x, origin_.y));
    {
        // In this mode path runs twice, here to find its extent and later into the mask, so it
        // must draw the same thing both times.
        cairo_surface_t* rec = cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr);
        cairo_t* r = cairo_create(rec);
        cairo_translate(r, origin_.x, origin_.y);
        cairo_set_antialias(r, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
        cairo_set_source_rgba(r, 0, 0, 0, 1);
        path(r);
        cairo_destroy(r);
        double ix = 0, iy = 0, iw = 0, ih = 0;
        cairo_recording_surface_ink_extents(rec, &ix, &iy, &iw, &ih);
        cairo_surface_destroy(rec);
        const Rect ink{static_cast<int>(std::floor(ix)), static_cast<int>(std::floor(iy)),
                       static_cast<int>(std::ceil(ix + iw)), static_cast<int>(std::ceil(iy + ih))};
        box = box.Intersect(ink);
    }
    // Nothing of the path shows inside the clip, so no mask is needed.
    if (box.IsEmpty())
        return;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, box.Width(), box.Height());
    cairo_t* m = cairo_create(mask);
    // Pixel (0, 0) of the mask stands for target pixel (box.left, box.top).
    cairo_translate(m, -box.left, -box.top);
    {
        // Clip ops are in device coordinates; apply them under the mask's own offset.
        cairo_set_antialias(m, CAIRO_ANTIALIAS_NONE);
        for (const ClipOp& op : state_.clips) {
            if (op.polygon) {
                if (op.points.empty())
                    continue;
                cairo_move_to(m, op.points[0].x, op.points[0].y);
                for (size_t i = 1; i < op.points.size(); ++i)
                    cairo_line_to(m, op.points[i].x, op.points[i].y);
                cairo_close_path(m);
            } else {
                cairo_rectangle(m, op.rect.left, op.rect.top, op.rect.Width(), op.rect.Height());
            }
            cairo_clip(m);
        }
    }
    // The clips above were already in device coordinates. The origin is added only now, for the
    // path, which is in the Dc's own.
    cairo_translate(m, origin_.x, origin_.y);
    cairo_set_antialias(m, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgba(m, 0, 0, 0, 1);
    path(m);
    cairo_destroy(m);
    cairo_surface_flush(mask);
    const unsigned char* data = cairo_image_surface_get_data(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    // Leaves out the alpha byte, so the target's alpha stays as it is. Drawing the same shape
    // twice with the same colour brings the old pixels back. The alpha argument has no effect in
    // this mode.
    const std::uint32_t flip = to_pixel(c) & 0x00FFFFFFu;
    for (int y = 0; y < box.Height(); ++y) {
        std::uint32_t* row = target_->Row(box.top + y);
        const unsigned char* mrow = data + static_cast<size_t>(y) * stride;
        // Mask values run from 0 to 255, and 128 or more counts as covered, so an antialiased edge
        // turns into a hard one.
        for (int x = 0; x < box.Width(); ++x)
            if (mrow[x] >= 128)
                row[box.left + x] ^= flip;
    }
    target_->MarkDirty();
    cairo_surface_destroy(mask);
}

// Tells whether pixels may be written without cairo, and if so gives the clip as one rectangle in
// device coordinates. On false the value of clip is not to be used, because the loop may have
// stopped halfway.
bool Dc::DirectClip(Rect& clip) const
{
    if (state_.drawMode != DrawMode::Copy)
        return false;
    clip = baseClip_;
    for (const ClipOp& op : state_.clips) {
        if (op.polygon)
            return false;
        clip = clip.Intersect(op.rect);
    }
    return true;
}

void Dc::FillRect(const Rect& r, Color c)
{
    if (r.IsEmpty())
        return;
    // Solid copies under rectangle clips write the pixels straight into the image.
    Rect clip;
    if (DirectClip(clip)) {
        const Rect d = r.Offset(origin_.x, origin_.y).Intersect(clip);
        if (d.IsEmpty())
            return;
        // Pending cairo drawing has to reach the image before its pixels are overwritten, and the
        // mark below tells cairo which part changed behind its back.
        cairo_surface_flush(target_->Surface());
        const std::uint32_t px = to_pixel(c);
        for (int y = d.top; y < d.bottom; ++y)
            std::fill(target_->Row(y) + d.left, target_->Row(y) + d.right, px);
        cairo_surface_mark_dirty_rectangle(target_->Surface(), d.left, d.top, d.Width(), d.Height());
        return;
    }
    Paint(c, 255, false, [&](cairo_t* cr) {
        cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
        cairo_fill(cr);
    });
}

void Dc::FillRect(const Rect& r, const Brush& b)
{
    // Any other brush style draws nothing.
    if (b.style == BrushStyle::Solid)
        FillRect(r, b.color);
}

void Dc::FrameRect(const Rect& r, Color c, int t)
{
    if (r.IsEmpty() || t <= 0)
        return;
    Paint(c, 255, false, [&](cairo_t* cr) {
        cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
        // The even-odd rule turns the inner rectangle into a hole. When no room is left for one,
        // the whole area is filled: 10 by 10 with t = 3 leaves a hole of 4 by 4, with t = 5 none.
        if (r.Width() > 2 * t && r.Height() > 2 * t) {
            cairo_rectangle(cr, r.left + t, r.top + t, r.Width() - 2 * t, r.Height() - 2 * t);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        }
        cairo_fill(cr);
    });
}

// Strokes the current path of cr with the selected pen (width, dots); aliased.
static void stroke_with_pen(cairo_t* cr, const Pen& pen)
{
    // A pen of width 0 still draws one pixel wide. Dots are one pixel on and one off, whatever the
    // width.
    cairo_set_line_width(cr, std::max(1, pen.width));
    if (pen.style == PenStyle::Dot) {
        const double dash[] = {1.0, 1.0};
        cairo_set_dash(cr, dash, 2, 0);
    }
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_stroke(cr);
}

void Dc::Rectangle(const Rect& r)
{
    if (r.IsEmpty())
        return;
    const Pen pen = state_.pen;
    const bool outline = pen.style != PenStyle::Null;
    // With an outline the fill stops one pixel short on each side, leaving the border to the pen.
    // In XOR mode a one-pixel outline and the fill therefore do not flip the same pixels twice.
    if (state_.brush.style == BrushStyle::Solid)
        FillRect(outline ? r.Inflate(-1, -1) : r, state_.brush.color);
    if (!outline)
        return;
    const int w = std::max(1, pen.width);
    // The outline runs through the centres of the border pixels; a frame pen stays inside.
    double inset = 0.5;
    // For a box from 0 to 10 and a pen 4 wide, an inset of 2 makes the stroke cover 0 to 4. The
    // usual 0.5 would let it run from -1.5 to 2.5.
    if (pen.style == PenStyle::InsideFrame)
        inset = w / 2.0;
    Paint(pen.color, 255, false, [&](cairo_t* cr) {
        cairo_rectangle(cr, r.left + inset, r.top + inset, r.Width() - 2 * inset, r.Height() - 2 * inset);
        stroke_with_pen(cr, pen);
    });
}

void Dc::Ellipse(const Rect& box)
{
    if (box.IsEmpty())
        return;
    const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
    if (state_.brush.style == BrushStyle::Solid)
        Paint(state_.brush.color, 255, false, [&](cairo_t* cr) {
            ellipse_path(cr, cx, cy, box.Width() / 2.0, box.Height() / 2.0);
            cairo_fill(cr);
        });
    const Pen pen = state_.pen;
    if (pen.style == PenStyle::Null)
        return;
    const int w = std::max(1, pen.width);
    // The same insets as in Rectangle. On a small box the radius can drop to zero or below, which
    // ellipse_path handles.
    const double inset = pen.style == PenStyle::InsideFrame ? w / 2.0 : 0.5;
    Paint(pen.color, 255, false, [&](cairo_t* cr) {
        ellipse_path(cr, cx, cy, box.Width() / 2.0 - inset, box.Height() / 2.0 - inset);
        stroke_with_pen(cr, pen);
    });
}

void Dc::Polygon(const std::vector<Point>& pts)
{
    if (pts.size() < 2)
        return;
    // The half pixel moves the corners to pixel centres, so the fill and a wide outline lie on the
    // same pixels as thin lines do.
    auto path = [&](cairo_t* cr) {
        cairo_move_to(cr, pts[0].x + 0.5, pts[0].y + 0.5);
        for (size_t i = 1; i < pts.size(); ++i)
            cairo_line_to(cr, pts[i].x + 0.5, pts[i].y + 0.5);
        cairo_close_path(cr);
    };
    if (state_.brush.style == BrushStyle::Solid)
        Paint(state_.brush.color, 255, false, [&](cairo_t* cr) {
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            path(cr);
            cairo_fill(cr);
        });
    const Pen pen = state_.pen;
    if (pen.style == PenStyle::Null)
        return;
    // Each thin edge leaves out its last pixel, which the next edge draws as its first, so in XOR
    // mode a corner is flipped once and not twice. The modulo adds the closing edge: three points
    // give 0-1, 1-2 and 2-0.
    if (pen.width <= 1) {
        for (size_t i = 0; i < pts.size(); ++i)
            AliasedLine(pts[i], pts[(i + 1) % pts.size()], false);
        return;
    }
    Paint(pen.color, 255, false, [&](cairo_t* cr) {
        path(cr);
        stroke_with_pen(cr, pen);
    });
}

void Dc::Polyline(const std::vector<Point>& pts)
{
    if (pts.empty())
        return;
    // The line starts at its first point rather than at the old position, and leaves pos_ at its
    // last. One point alone just moves pos_.
    pos_ = pts[0];
    for (size_t i = 1; i < pts.size(); ++i)
        LineTo(pts[i].x, pts[i].y);
}

// The end pixel is not drawn: from (0, 0) to (3, 0) it colours x = 0, 1 and 2. The position moves
// on even when the pen is null.
void Dc::LineTo(int x, int y)
{
    AliasedLine(pos_, {x, y}, false);
    pos_ = {x, y};
}

// One-pixel lines follow the classic stepping so that pixels land where callers expect;
// wider pens are stroked with round ends.
void Dc::AliasedLine(Point a, Point b, bool lastPixel)
{
    const Pen pen = state_.pen;
    if (pen.style == PenStyle::Null)
        return;
    // Wide lines take no notice of lastPixel, since the round ends reach past both points anyway.
    if (pen.width > 1) {
        Paint(pen.color, 255, false, [&](cairo_t* cr) {
            cairo_move_to(cr, a.x + 0.5, a.y + 0.5);
            cairo_line_to(cr, b.x + 0.5, b.y + 0.5);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            stroke_with_pen(cr, pen);
        });
        return;
    }
    // Walks the pixels of the line; each visited pixel goes to plot(x, y).
    auto walk = [&](auto&& plot) {
        int x = a.x, y = a.y;
        const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
        const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
        // dy is negative, so err weighs the two directions against each other. From (0, 0) to (3,
        // 1), dx = 3, dy = -1 and err starts at 2; the walk visits (0, 0), (1, 0) and (2, 1), then
        // stops at (3, 1) without drawing it.
        int err = dx + dy;
        int n = 0;
        for (;;) {
            const bool atEnd = x == b.x && y == b.y;
            if (atEnd && !lastPixel)
                break;
            // A dotted pen plots every second pixel. The count starts anew for each line, so the
            // first pixel of a line is drawn.
            if (pen.style != PenStyle::Dot || n % 2 == 0)
                plot(x, y);
            ++n;
            if (atEnd)
                break;
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y += sy;
            }
        }
    };
    // Plain copies under rectangle clips write the pixels straight into the image.
    Rect clip;
    if (DirectClip(clip)) {
        if (clip.IsEmpty())
            return;
        const std::uint32_t px = to_pixel(pen.color);
        std::uint32_t* base = target_->Row(0);
        // The stride is in bytes, but base steps in pixels of four bytes.
        const size_t stride = static_cast<size_t>(target_->Stride()) / 4;
        Rect touched;
        walk([&](int x, int y) {
            const Point d{x + origin_.x, y + origin_.y};
            // This test also keeps the write inside the image, since the clip never reaches beyond
            // the base clip.
            if (clip.Contains(d)) {
                base[static_cast<size_t>(d.y) * stride + static_cast<size_t>(d.x)] = px;
                touched = touched.Union({d.x, d.y, d.x + 1, d.y + 1});
            }
        });
        if (!touched.IsEmpty())
            cairo_surface_mark_dirty_rectangle(target_->Surface(), touched.left, touched.top, touched.Width(),
                                               touched.Height());
        return;
    }
    // The pixels are gathered into one path and filled together, so Paint applies its mode to the
    // line as a whole.
    Paint(pen.color, 255, false, [&](cairo_t* cr) {
        walk([&](int x, int y) { cairo_rectangle(cr, x, y, 1, 1); });
        cairo_fill(cr);
    });
}

void Dc::ArcPath(cairo_t* cr, const Rect& box, Point start, Point end, bool pie) const
{
    const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
    // Both radii are divisors below, so the box must be at least 2 wide and high, which Arc and
    // Pie check. A side of 2 gives a radius of 0.5.
    const double rx = box.Width() / 2.0 - 0.5, ry = box.Height() / 2.0 - 0.5;
    // Rays towards points far outside the box give the same angles.
    const double a1 = std::atan2((start.y - cy) / ry, (start.x - cx) / rx);
    // Dividing by the radii maps the ellipse to a unit circle. In a box from 0 to 10, start (10,
    // 5) gives angle 0 and end (5, 0) gives -90 degrees, so counter-clockwise draws the upper
    // right quarter.
    const double a2 = std::atan2((end.y - cy) / ry, (end.x - cx) / rx);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    if (pie)
        cairo_move_to(cr, 0, 0);
    // With y growing downwards, counter-clockwise on the screen means decreasing angles.
    if (state_.arcDirection == ArcDirection::CounterClockwise)
        cairo_arc_negative(cr, 0, 0, 1, a1, a2);
    else
        cairo_arc(cr, 0, 0, 1, a1, a2);
    // Closing adds the side back to the centre; the move to the centre above made cairo draw the
    // other one.
    if (pie)
        cairo_close_path(cr);
    cairo_restore(cr);
}

void Dc::Arc(const Rect& box, Point start, Point end)
{
    const Pen pen = state_.pen;
    if (pen.style == PenStyle::Null || box.Width() < 2 || box.Height() < 2)
        return;
    Paint(pen.color, 255, false, [&](cairo_t* cr) {
        ArcPath(cr, box, start, end, false);
        stroke_with_pen(cr, pen);
    });
}

void Dc::Pie(const Rect& box, Point start, Point end)
{
    if (box.Width() < 2 || box.Height() < 2)
        return;
    const Brush brush = state_.brush;
    if (brush.style == BrushStyle::Solid)
        Paint(brush.color, 255, false, [&](cairo_t* cr) {
            ArcPath(cr, box, start, end, true);
            cairo_fill(cr);
        });
    const Pen pen = state_.pen;
    if (pen.style != PenStyle::Null)
        Paint(pen.color, 255, false, [&](cairo_t* cr) {
            ArcPath(cr, box, start, end, true);
            stroke_with_pen(cr, pen);
        });
}

// Paints on cr_ without going through Paint, so the draw mode has no effect here. The clip still
// holds.
void Dc::GradientFillV(const Rect& r, Color top, Color bottom)
{
    if (r.IsEmpty())
        return;
    cairo_save(cr_);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, r.top, 0, r.bottom);
    cairo_pattern_add_color_stop_rgb(p, 0, GetRValue(top) / 255.0, GetGValue(top) / 255.0, GetBValue(top) / 255.0);
    cairo_pattern_add_color_stop_rgb(p, 1, GetRValue(bottom) / 255.0, GetGValue(bottom) / 255.0,
                                     GetBValue(bottom) / 255.0);
    cairo_set_source(cr_, p);
    cairo_rectangle(cr_, r.left, r.top, r.Width(), r.Height());
    cairo_fill(cr_);
    // The context keeps its own reference to the pattern while it is the source, so this only
    // gives up ours.
    cairo_pattern_destroy(p);
    cairo_restore(cr_);
}

void Dc::SetupAaStroke(cairo_t* cr, const AaPen& pen) const
{
    cairo_set_line_width(cr, pen.width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, pen.join == LineJoin::Miter ? CAIRO_LINE_JOIN_MITER : CAIRO_LINE_JOIN_ROUND);
    // dash wins over dotted, and both scale with the pen: dash 3 at width 2 gives 6 on and 6 off.
    if (pen.dash > 0) {
        const double dash[] = {pen.dash * pen.width, pen.dash * pen.width};
        cairo_set_dash(cr, dash, 2, 0);
    } else if (pen.dotted) {
        const double dash[] = {pen.width, pen.width};
        cairo_set_dash(cr, dash, 2, 0);
    }
}

void Dc::LineAA(double x1, double y1, double x2, double y2, const AaPen& pen)
{
    PolylineAA({{x1, y1}, {x2, y2}}, pen);
}

void Dc::PolylineAA(const std::vector<PointF>& pts, const AaPen& pen)
{
    if (pts.size() < 2)
        return;
    // A long opaque solid line is stroked in pieces: one stroke of many
    // self-crossing segments (a dense signal) costs far more than the same
    // segments in short strokes; opaque pieces overlap without a visible seam.
    const bool pieces = pen.alpha == 255 && !pen.dotted && pen.dash <= 0;
    constexpr size_t kPiece = 64;
    Paint(pen.color, pen.alpha, true, [&](cairo_t* cr) {
        SetupAaStroke(cr, pen);
        cairo_move_to(cr, pts[0].x, pts[0].y);
        for (size_t i = 1; i < pts.size(); ++i) {
            cairo_line_to(cr, pts[i].x, pts[i].y);
            // With 200 points the line is stroked at i = 64, 128 and 192 and once more after the
            // loop. A translucent line stays whole, because the repeated segments would show
            // darker. In XOR mode the pieces meet in one mask, so an overlap is not flipped back.
            if (pieces && i % kPiece == 0 && i + 1 < pts.size()) {
                cairo_stroke(cr);
                // The next piece repeats the last segment, so that the join
                // at the seam is drawn.
                cairo_move_to(cr, pts[i - 1].x, pts[i - 1].y);
                cairo_line_to(cr, pts[i].x, pts[i].y);
            }
        }
        cairo_stroke(cr);
    });
}

void Dc::EllipseAA(const RectF& b, const AaPen& pen)
{
    Paint(pen.color, pen.alpha, true, [&](cairo_t* cr) {
        // The stroke is centred on the ellipse that fills b, so half of the pen's width falls
        // outside b.
        ellipse_path(cr, b.x + b.width / 2, b.y + b.height / 2, b.width / 2, b.height / 2);
        SetupAaStroke(cr, pen);
        cairo_stroke(cr);
    });
}

void Dc::FillEllipseAA(const RectF& b, Color c, std::uint8_t alpha)
{
    Paint(c, alpha, true, [&](cairo_t* cr) {
        ellipse_path(cr, b.x + b.width / 2, b.y + b.height / 2, b.width / 2, b.height / 2);
        cairo_fill(cr);
    });
}

void Dc::RoundFrameAA(const RectF& b, double radius, const AaPen& pen)
{
    // A box with a negative side gets square corners rather than a negative radius.
    const double r = std::max(0.0, std::min(radius, std::min(b.width, b.height) / 2));
    Paint(pen.color, pen.alpha, true, [&](cairo_t* cr) {
        if (!(r > 0)) {
            cairo_rectangle(cr, b.x, b.y, b.width, b.height);
            SetupAaStroke(cr, pen);
            cairo_stroke(cr);
            return;
        }
        // The four arcs run clockwise from the top right corner, and cairo joins each to the next
        // with a straight line, which forms the sides.
        cairo_new_sub_path(cr);
        cairo_arc(cr, b.x + b.width - r, b.y + r, r, -kPi / 2, 0);
        cairo_arc(cr, b.x + b.width - r, b.y + b.height - r, r, 0, kPi / 2);
        cairo_arc(cr, b.x + r, b.y + b.height - r, r, kPi / 2, kPi);
        cairo_arc(cr, b.x + r, b.y + r, r, kPi, 3 * kPi / 2);
        cairo_close_path(cr);
        SetupAaStroke(cr, pen);
        cairo_stroke(cr);
    });
}

void Dc::FillPolygonAA(const std::vector<PointF>& pts, Color c, std::uint8_t alpha)
{
    if (pts.size() < 3)
        return;
    Paint(c, alpha, true, [&](cairo_t* cr) {
        cairo_move_to(cr, pts[0].x, pts[0].y);
        for (size_t i = 1; i < pts.size(); ++i)
            cairo_line_to(cr, pts[i].x, pts[i].y);
        cairo_close_path(cr);
        // Uses cairo's default winding rule, where Polygon sets even-odd, so a part wound twice
        // the same way stays filled.
        cairo_fill(cr);
    });
}

void Dc::FillRectsAA(const std::vector<RectF>& rects, Color c, std::uint8_t alpha)
{
    if (rects.empty())
        return;
    Paint(c, alpha, true, [&](cairo_t* cr) {
        // All drawn the same way round, so that overlaps add up to their union.
        for (const RectF& r : rects)
            if (r.width > 0 && r.height > 0)
                cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        // One fill for the whole list, so a translucent colour is not laid down twice where
        // rectangles overlap.
        cairo_fill(cr);
    });
}

void Dc::ArrowHead(PointF tip, PointF base, double headWidth, const AaPen& pen)
{
    const double len = std::hypot(tip.x - base.x, tip.y - base.y);
    // Without a length there is no direction to point in; the negated test also catches a result
    // that is not a number.
    if (!(len > 0))
        return;
    // (nx, ny) is half the head's width at right angles to the shaft. With tip (10, 0), base (0,
    // 0) and width 4 it is (0, 2), and the back corners are (0, 2) and (0, -2).
    const double nx = -(tip.y - base.y) / len * headWidth / 2, ny = (tip.x - base.x) / len * headWidth / 2;
    FillPolygonAA({tip, {base.x + nx, base.y + ny}, {base.x - nx, base.y - ny}}, pen.color, pen.alpha);
}

namespace {

// Cuts length off the end of the polyline.
void trim_end(std::vector<PointF>& pts, double length)
{
    // Drops whole segments while they fit into length, then shortens the next one. Cutting 5 off
    // (0,0), (10,0), (13,0) drops the last 3, leaves 2 to cut, and ends the line at (8, 0). A line
    // no longer than length shrinks to a single point.
    while (pts.size() >= 2 && length > 0) {
        const PointF last = pts.back(), before = pts[pts.size() - 2];
        const double d = std::hypot(last.x - before.x, last.y - before.y);
        if (d > length) {
            const double k = (d - length) / d;
            pts.back() = {before.x + (last.x - before.x) * k, before.y + (last.y - before.y) * k};
            return;
        }
        length -= d;
        pts.pop_back();
    }
}

// The point of the polyline at the given length back from its end.
PointF point_back(std::vector<PointF> pts, double length)
{
    // Taken before trimming, as the fallback for a line shorter than length: the head then reaches
    // back to the line's first point.
    const PointF first = pts.front();
    trim_end(pts, length);
    return pts.size() >= 2 ? pts.back() : first;
}

} // namespace

void Dc::ArrowPolylineAA(std::vector<PointF> pts, const AaPen& pen, double startHead, double endHead)
{
    if (pts.size() < 2)
        return;
    const double endLen = endHead > 0 ? endHead : 0;
    const double startLen = startHead > 0 ? startHead : 0;
    // Tips and bases are worked out from the untouched line, because the trimming below removes
    // the points they depend on.
    const PointF endTip = pts.back(), startTip = pts.front();
    const PointF endBase = point_back(pts, endLen);
    const PointF startBase = point_back({pts.rbegin(), pts.rend()}, startLen);

    // The heads cover the ends of the line, so the stroke stops at their bases.
    trim_end(pts, endLen);
    // trim_end only cuts at the end, so the line is turned round to cut its start. It stays
    // reversed for the stroke, so a dash pattern begins at the end side.
    std::reverse(pts.begin(), pts.end());
    trim_end(pts, startLen);
    // If the heads use up the whole line, fewer than two points are left and nothing is stroked,
    // but the heads are still drawn.
    PolylineAA(pts, pen);
    // The head's size serves as both its length and its width.
    if (endLen > 0)
        ArrowHead(endTip, endBase, endLen, pen);
    if (startLen > 0)
        ArrowHead(startTip, startBase, startLen, pen);
}

void Dc::BitBlt(int x, int y, int w, int h, const Bitmap& src, int sx, int sy)
{
    StretchBlt(x, y, w, h, src, sx, sy, w, h);
}

void Dc::BitBlt(int x, int y, int w, int h, const Dc& src, int sx, int sy)
{
    // sx and sy are in the source Dc's coordinates, so its origin is added to find the pixels in
    // its bitmap.
    StretchBlt(x, y, w, h, src.Target(), sx + src.origin_.x, sy + src.origin_.y, w, h);
}

void Dc::StretchBlt(int x, int y, int w, int h, const Bitmap& src, int sx, int sy, int sw, int sh)
{
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0 || src.IsNull())
        return;
    // A copy within one image goes through a copy of the source part.
    Bitmap part;
    const Bitmap* from = &src;
    if (src.Surface() == target_->Surface()) {
        part = Bitmap(sw, sh);
        Dc pd(part);
        // Reads from a temporary copy of the image, whose surface differs from that of part, so
        // this inner call does not come back into this branch.
        pd.BitBlt(0, 0, sw, sh, Bitmap(src), sx, sy);
        from = &part;
        sx = sy = 0;
    }
    cairo_surface_flush(from->Surface());
    cairo_save(cr_);
    cairo_rectangle(cr_, x, y, w, h);
    cairo_clip(cr_);
    cairo_translate(cr_, x, y);
    cairo_scale(cr_, static_cast<double>(w) / sw, static_cast<double>(h) / sh);
    // The offset puts source pixel (sx, sy) at the target's (x, y), after the move and scaling set
    // above.
    cairo_set_source_surface(cr_, from->Surface(), -sx, -sy);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
    // Replaces the target's pixels, alpha included, instead of blending. The clip to the rectangle
    // keeps this from touching anything around it.
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

void Dc::TransparentBlt(int x, int y, int w, int h, const Bitmap& src, int sx, int sy, int sw, int sh, Color key)
{
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0 || src.IsNull())
        return;
    // Key pixels become fully transparent in a scaled copy, which is then laid over.
    Bitmap scaled(w, h);
    for (int yy = 0; yy < h; ++yy) {
        // Takes the nearest source row at or before the exact place: 2 rows stretched to 4 give 0,
        // 0, 1, 1. The wide type keeps the product from overflowing.
        const int srcY = sy + static_cast<int>(static_cast<long long>(yy) * sh / h);
        std::uint32_t* out = scaled.Row(yy);
        const std::uint32_t* in = (srcY >= 0 && srcY < src.Height()) ? src.Row(srcY) : nullptr;
        for (int xx = 0; xx < w; ++xx) {
            const int srcX = sx + static_cast<int>(static_cast<long long>(xx) * sw / w);
            if (!in || srcX < 0 || srcX >= src.Width()) {
                out[xx] = 0;
                continue;
            }
            const std::uint32_t px = in[srcX];
            // The key is compared by colour alone, without alpha. Every other pixel is made
            // opaque, so the source's own alpha does not carry over.
            out[xx] = (pixel_to_color(px) == key) ? 0u : (px | 0xFF000000u);
        }
    }
    scaled.MarkDirty();
    cairo_save(cr_);
    cairo_rectangle(cr_, x, y, w, h);
    cairo_clip(cr_);
    cairo_set_source_surface(cr_, scaled.Surface(), x, y);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

void Dc::AlphaBlend(int x, int y, int w, int h, const Bitmap& src, int sx, int sy, int sw, int sh,
                    std::uint8_t constantAlpha)
{
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0 || src.IsNull())
        return;
    cairo_surface_flush(src.Surface());
    cairo_save(cr_);
    cairo_rectangle(cr_, x, y, w, h);
    cairo_clip(cr_);
    cairo_translate(cr_, x, y);
    cairo_scale(cr_, static_cast<double>(w) / sw, static_cast<double>(h) / sh);
    cairo_set_source_surface(cr_, src.Surface(), -sx, -sy);
    // Smoothing is asked for only when the size changes; otherwise source and target pixels line
    // up one to one.
    if (w != sw || h != sh)
        cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_BILINEAR);
    // The constant alpha multiplies the alpha of each source pixel, so 255 leaves the image's own
    // transparency as it is.
    cairo_paint_with_alpha(cr_, constantAlpha / 255.0);
    cairo_restore(cr_);
}

void Dc::MirrorBlt(int x, int y, int w, int h, const Bitmap& src, int sx, int sy, int sw, int sh,
                   std::optional<Color> key)
{
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0 || src.IsNull())
        return;
    // The source part flipped into a copy of its own; parts outside the source stay transparent.
    Bitmap flipped(sw, sh);
    // A new Bitmap starts out opaque black, so it has to be cleared before the copy.
    flipped.Fill(RGB(0, 0, 0), 0);
    for (int yy = 0; yy < sh; ++yy) {
        const int srcY = sy + yy;
        if (srcY < 0 || srcY >= src.Height())
            continue;
        const std::uint32_t* in = src.Row(srcY);
        std::uint32_t* out = flipped.Row(yy);
        for (int xx = 0; xx < sw; ++xx) {
            // Reads from the right edge leftwards: with sx = 10 and sw = 4, columns 0 to 3 take
            // 13, 12, 11 and 10.
            const int srcX = sx + sw - 1 - xx;
            if (srcX >= 0 && srcX < src.Width())
                out[xx] = in[srcX];
        }
    }
    flipped.MarkDirty();
    if (key)
        TransparentBlt(x, y, w, h, flipped, 0, 0, sw, sh, *key);
    else
        AlphaBlend(x, y, w, h, flipped, 0, 0, sw, sh);
}

// Carries a layout from LayOut to the code that draws it, with its extents in pixels relative to
// the layout's origin. The cache may share the layout, so it must not be changed once LayOut has
// returned it.
struct Dc::TextLayout {
    LayoutPtr layout{nullptr, &g_object_unref};
    PangoRectangle ink{};
    PangoRectangle logical{};
    bool wrapped = false; // Pango aligns a wrapped block inside its width itself
};

// Laid out once; measuring and drawing both read this one layout.
Dc::TextLayout Dc::LayOut(const std::string& text, unsigned flags, int wrapWidth) const
{
    TextLayout t;
    t.wrapped = wrapWidth > 0;
    const Font& f = state_.font;
    // Only flags that change the shaping go into the key, so texts that differ just in vertical
    // placement share a layout. A flag that starts to affect the code below must be added here, or
    // a layout made without it would be reused.
    LayoutKey key{f.face, text, f.pixelHeight, f.weight, std::max(wrapWidth, 0),
                  flags & (DT_NOPREFIX | DT_SINGLELINE | DT_CENTER | DT_RIGHT), f.italic, f.underline};
    ThreadText& kept = ThreadText::Get();
    t.layout = kept.Find(key);
    if (!t.layout) {
        t.layout = make_layout(f);
        PangoLayout* lo = t.layout.get();
        set_text_with_prefix(lo, text, (flags & DT_NOPREFIX) == 0, f.underline);
        if (flags & DT_SINGLELINE)
            pango_layout_set_single_paragraph_mode(lo, TRUE);
        if (t.wrapped) {
            pango_layout_set_width(lo, wrapWidth * PANGO_SCALE);
            pango_layout_set_wrap(lo, PANGO_WRAP_WORD_CHAR);
        }
        PangoAlignment align = PANGO_ALIGN_LEFT;
        if (flags & DT_CENTER)
            align = PANGO_ALIGN_CENTER;
        else if (flags & DT_RIGHT)
            align = PANGO_ALIGN_RIGHT;
        pango_layout_set_alignment(lo, align);
        kept.Keep(std::move(key), lo);
    }
    pango_layout_get_pixel_extents(t.layout.get(), &t.ink, &t.logical);
    return t;
}

int Dc::DrawText(const std::string& text, Rect& r, unsigned flags)
{
    const bool single = (flags & DT_SINGLELINE) != 0;
    // Single line wins over word break when both are set.
    const bool wrap = (flags & DT_WORDBREAK) && !single;
    // A width of 0 would mean no wrapping to LayOut, so an empty rectangle wraps at one pixel.
    const TextLayout t = LayOut(text, flags, wrap ? std::max(1, r.Width()) : 0);
    // Measures only: the right and bottom edges of r move to fit the text, and nothing is drawn.
    if (flags & DT_CALCRECT) {
        r.right = r.left + std::max(t.logical.width, 0);
        r.bottom = r.top + t.logical.height;
        return t.logical.height;
    }
    return DrawLayout(text, t, r, flags);
}

int Dc::DrawText(const std::string& text, unsigned flags, const std::function<Rect(Size)>& place)
{
    // This form places one line, and it draws in any case. place is called once with the measured
    // size, before any drawing, and returns the rectangle for the text.
    flags = (flags | DT_SINGLELINE) & ~DT_CALCRECT;
    const TextLayout t = LayOut(text, flags, 0);
    return DrawLayout(text, t, place(Size{t.logical.width, t.logical.height}), flags);
}

int Dc::DrawLayout(const std::string& text, const TextLayout& t, const Rect& r, unsigned flags)
{
    PangoLayout* lo = t.layout.get();
    const bool single = (flags & DT_SINGLELINE) != 0;
    const int textW = t.logical.width, textH = t.logical.height;
    const bool wrapped = t.wrapped;
    int x = r.left;
    // Text wider than r sticks out evenly when centred: in a width of 100, a text of 40 starts at
    // 30 and one of 130 at -15.
    if (!wrapped) {
        if (flags & DT_CENTER)
            x = r.left + (r.Width() - textW) / 2;
        else if (flags & DT_RIGHT)
            x = r.right - textW;
    }
    int y = r.top;
    // Vertical alignment applies to single lines only; other text starts at the top.
    if (single && (flags & DT_VCENTER))
        y = r.top + (r.Height() - textH) / 2;
    else if (single && (flags & DT_BOTTOM))
        y = r.bottom - textH;
    // The text's box may not start at the layout's origin, so its own offset is taken off to bring
    // its left edge to x.
    const int drawX = x - (wrapped ? 0 : t.logical.x);
    const bool clip = (flags & DT_NOCLIP) == 0;

    // Runs inside Paint, whose save and restore end this clip again, and must come before the path
    // is built.
    auto clipTo = [&](cairo_t* cr) {
        if (clip) {
            cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
            cairo_clip(cr);
            cairo_new_path(cr);
        }
    };
    if (state_.bkMode == BkMode::Opaque) {
        // Wrapped text gets a background across the whole width of r, other text only behind its
        // own box.
        const Rect bg{wrapped ? r.left : x, y, (wrapped ? r.left : x) + (wrapped ? r.Width() : textW), y + textH};
        Paint(state_.bkColor, 255, false, [&](cairo_t* cr) {
            clipTo(cr);
            cairo_rectangle(cr, bg.left, bg.top, bg.Width(), bg.Height());
            cairo_fill(cr);
        });
    }
    Paint(state_.textColor, 255, true, [&](cairo_t* cr) {
        clipTo(cr);
        cairo_move_to(cr, drawX, y);
        pango_cairo_show_layout(cr, lo);
    });
    const PangoRectangle& ink = t.ink;
    // The ink is relative to the layout's origin, so it is moved by the same drawX and y that the
    // text was drawn at.
    CheckInk(text, clip ? &r : nullptr,
             Rect{drawX + ink.x, y + ink.y, drawX + ink.x + ink.width, y + ink.y + ink.height});
    // Returns the distance from the top of r to the bottom of the text: 20 high, centred in 40,
    // gives 10 + 20 = 30.
    if (single && (flags & (DT_VCENTER | DT_BOTTOM)))
        return y - r.top + textH;
    return textH;
}

void Dc::TextOut(int x, int y, const std::string& text)
{
    // No prefix handling here, so an '&' is drawn as it stands.
    const TextLayout t = LayOut(text, DT_SINGLELINE | DT_NOPREFIX, 0);
    PangoLayout* lo = t.layout.get();
    const PangoRectangle &ink = t.ink, &logical = t.logical;
    const int baseline = pango_layout_get_baseline(lo) / PANGO_SCALE;
    const unsigned align = state_.textAlign;
    double dx = 0, dy = 0;
    // Compared as whole masks, centre first: in the Win32 API TA_CENTER contains the bit of
    // TA_RIGHT, and TA_BASELINE that of TA_BOTTOM, so a plain bit test would confuse them.
    if ((align & TA_CENTER) == TA_CENTER)
        dx = -logical.width / 2.0;
    else if (align & TA_RIGHT)
        dx = -logical.width;
    if ((align & TA_BASELINE) == TA_BASELINE)
        dy = -baseline;
    else if (align & TA_BOTTOM)
        dy = -logical.height;
    // Half of an odd width would put the text between pixels; -2.5 becomes -3.
    dx = std::floor(dx);
    // The escapement counts tenths of a degree counter-clockwise, while cairo turns clockwise with
    // y growing downwards, hence the minus: 900 gives a quarter turn, with the text running
    // upwards.
    const double angle = -state_.font.escapement * kPi / 1800.0;
    // The alignment offset is applied after the rotation, so the text turns about the point (x, y)
    // itself.
    auto place = [&](cairo_t* cr) {
        cairo_translate(cr, x, y);
        if (angle != 0)
            cairo_rotate(cr, angle);
        cairo_translate(cr, dx, dy);
    };
    if (state_.bkMode == BkMode::Opaque)
        Paint(state_.bkColor, 255, angle != 0, [&](cairo_t* cr) {
            place(cr);
            cairo_rectangle(cr, 0, 0, logical.width, logical.height);
            cairo_fill(cr);
        });
    Paint(state_.textColor, 255, true, [&](cairo_t* cr) {
        place(cr);
        cairo_move_to(cr, -logical.x, 0);
        pango_cairo_show_layout(cr, lo);
    });
    // Turned text is not checked, because its ink no longer fills an upright rectangle.
    if (angle == 0) {
        const int left = x + static_cast<int>(dx) - logical.x + ink.x, top = y + static_cast<int>(dy) + ink.y;
        CheckInk(text, nullptr, Rect{left, top, left + ink.width, top + ink.height});
    }
}

Size Dc::GetTextExtent(const std::string& text)
{
    // The same flags as in TextOut, so the size matches what TextOut draws, and a short text is
    // found in the cache there.
    const TextLayout t = LayOut(text, DT_SINGLELINE | DT_NOPREFIX, 0);
    return {t.logical.width, t.logical.height};
}

TextMetrics Dc::GetTextMetrics()
{
    // A layout of its own rather than a kept one, since its text is changed below.
    LayoutPtr layout = make_layout(state_.font);
    pango_layout_set_text(layout.get(), "Ag", 2);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout.get(), nullptr, &logical);
    TextMetrics tm;
    tm.height = logical.height;
    tm.ascent = pango_layout_get_baseline(layout.get()) / PANGO_SCALE;
    tm.descent = tm.height - tm.ascent;
    PangoFontMetrics* metrics =
        pango_context_get_metrics(pango_layout_get_context(layout.get()), pango_layout_get_font_description(layout.get()),
                                  nullptr);
    // Rounds to the nearest pixel: with 1024 units to the pixel, 7700 + 512 divided by 1024 gives
    // 8.
    tm.aveCharWidth = (pango_font_metrics_get_approximate_char_width(metrics) + PANGO_SCALE / 2) / PANGO_SCALE;
    pango_font_metrics_unref(metrics);
    // The width of a W stands in for the widest character; a font may hold wider glyphs.
    pango_layout_set_text(layout.get(), "W", 1);
    pango_layout_get_pixel_extents(layout.get(), nullptr, &logical);
    tm.maxCharWidth = logical.width;
    return tm;
}

} // namespace plat
