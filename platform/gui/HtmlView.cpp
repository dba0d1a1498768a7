/*
 * Renders HTML through litehtml: the view owns an Impl that plays litehtml's container, and the
 * library calls back into it for fonts, text, pictures, style sheets, clipping and clicks. An
 * address goes from Navigate through ResolveLocal, which turns it into a path under root_ or
 * refuses it, then to Load, which reads the file, and to Layout, which builds the document and
 * collects its links. Pictures and imported style sheets pass through the same ResolveLocal.
 * Document coordinates start at the top of the page, and scrollY_ is the one offset between them
 * and the window, so painting subtracts it and mouse input adds it. Layout has to run after
 * baseFolder and source_ are set, because building the document already resolves addresses.
 */
#include "platform/gui/HtmlView.h"

#include "platform/HexDigit.h"
#include "platform/gui/Image.h"

#include <litehtml/litehtml.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace plat {

namespace {

// The default look of the elements (what a browser's built-in sheet gives).
const char* const kMasterCss = R"(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset,
h1, h2, h3, h4, h5, h6, noframes, ol, p, ul, center, dir, hr, menu, pre, header,
footer, nav, section, article, aside, main, figure, figcaption { display: block; }
li { display: list-item; }
head, script, style, title, link, meta, noscript, template { display: none; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
tr { display: table-row; }
thead { display: table-header-group; } tbody { display: table-row-group; }
tfoot { display: table-footer-group; }
td, th { display: table-cell; padding: 1px; vertical-align: inherit; }
th { font-weight: bold; text-align: center; }
caption { display: table-caption; text-align: center; }
img { display: inline-block; }
body { margin: 8px; font-family: Arial; font-size: 16px; color: black; }
h1 { font-size: 2em; margin: .67em 0; font-weight: bold; }
h2 { font-size: 1.5em; margin: .75em 0; font-weight: bold; }
h3 { font-size: 1.17em; margin: .83em 0; font-weight: bold; }
h4, p, blockquote, ul, ol, dl { margin: 1em 0; }
h4, h5, h6, b, strong { font-weight: bold; }
i, em, cite, var, address { font-style: italic; }
pre, tt, code, kbd, samp { font-family: monospace; }
pre { white-space: pre; }
big { font-size: 1.17em; } small, sub, sup { font-size: .83em; }
sub { vertical-align: sub; } sup { vertical-align: super; }
s, strike, del { text-decoration: line-through; }
u, ins { text-decoration: underline; }
ol, ul, dd { padding-left: 40px; }
ol { list-style-type: decimal; } ul { list-style-type: disc; }
hr { border: 1px inset; margin: 0.5em auto; }
a[href] { color: #0000EE; text-decoration: underline; }
center { text-align: center; }
br { display: block; }
)";

// True when the text before the first colon could be a scheme name. "mailto:x" gives true;
// "dir/a:b" gives false because of the slash before the colon, and so does ":x", whose name would
// be empty. A drive letter such as "C:" counts as a scheme too.
bool has_scheme(const std::string& url)
{
    const auto colon = url.find(':');
    if (colon == std::string::npos)
        return false;
    for (size_t i = 0; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return colon > 0;
}

// "%20" and the like in a file address; a bad escape stays as it is.
std::string percent_decode(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // The bound leaves room for both digits: in "%20" the size is 3 and i + 2 is 2, which
        // passes, while a trailing "%2" is copied as it stands.
        if (s[i] == '%' && i + 2 < s.size() && hex_digit_value(s[i + 1]) >= 0 && hex_digit_value(s[i + 2]) >= 0) {
            out += static_cast<char>(hex_digit_value(s[i + 1]) * 16 + hex_digit_value(s[i + 2]));
            // Skips the two digits; the loop's own step then passes the percent sign. The decoded
            // character is not looked at again, so "%2541" gives "%41" and not "A".
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Compares whole path components instead of text, so "/helpers/a" is not taken to be inside
// "/help". Both paths must already be canonical: a ".." or a symbolic link left in either one
// would make the comparison meaningless. The root itself counts as inside.
bool inside(const fs::path& path, const fs::path& root)
{
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p) {
        if (r->empty())
            continue; // a trailing separator
        if (p == path.end() || *p != *r)
            return false;
    }
    return true;
}

// Reads in binary, so the bytes arrive unchanged. An empty file is a success with empty text,
// because only the input stream is tested; out keeps its old value when the file cannot be opened.
bool read_file(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return !in.bad();
}

// Drops the alpha, so callers that care about transparency have to test it first.
Color to_color(const litehtml::web_color& c) { return RGB(c.red, c.green, c.blue); }

// Turns litehtml's origin and size into edges; right and bottom lie one past the last pixel of the
// box.
Rect to_rect(const litehtml::position& p) { return {p.x, p.y, p.x + p.width, p.y + p.height}; }

} // namespace

// The state behind a view and the callbacks litehtml draws and measures with. The document keeps a
// raw pointer to this object, so the object has to outlive it.
struct HtmlView::Impl final : litehtml::document_container {
    explicit Impl(HtmlView& v) : view(v), measure(1, 1), measureDc(measure) { context.load_master_stylesheet(kMasterCss); }

    HtmlView& view;
    litehtml::context context;
    litehtml::document::ptr doc;
    // Fonts by the handle given to litehtml. An entry lives from create_font until delete_font.
    std::map<litehtml::uint_ptr, Font> fonts;
    // Starts at 1, so 0 is not handed out as a handle.
    litehtml::uint_ptr nextFont = 1;
    // Decoded pictures by resolved path, kept from page to page. A null Bitmap records a picture
    // that failed to load.
    std::map<std::string, Bitmap> images;
    // A one-pixel surface that exists only so text can be measured outside a paint. It is declared
    // before measureDc, which is built on it, and is therefore also destroyed after it.
    Bitmap measure;
    Dc measureDc;
    // The Dc of the paint in progress, null at other times. set_clip and del_clip need it because
    // litehtml passes them no drawing handle.
    Dc* drawing = nullptr;
    // How many Save calls made by set_clip still wait for their Restore.
    int clips = 0;
    // The folder that relative addresses of the page resolve against.
    std::string baseFolder;
    // The page's links in the order Tab visits them; focusedLink_ indexes this list, so the two
    // have to be reset together.
    std::vector<litehtml::element::ptr> links;
    // An address that a click asked for; followed once the click has been handled.
    std::string pendingLink;

    // Undoes the cast in OnPaint, which passes the address of its Dc as litehtml's drawing handle.
    static Dc& dc_of(litehtml::uint_ptr hdc) { return *reinterpret_cast<Dc*>(hdc); }

    std::string local_path(const litehtml::tchar_t* src, const litehtml::tchar_t* base) const
    {
        (void)base;
        // The base litehtml supplies is not used: ResolveLocal works from baseFolder. A null
        // address gives an empty path, which callers treat as no picture.
        return src ? view.ResolveLocal(src) : std::string();
    }

    // Returns the cached picture for an address, loading it on first use, or null when the address
    // is refused or the picture cannot be decoded. The pointer stays valid while other pictures
    // are added, since a map does not move its entries. The cache owns the picture; callers must
    // not delete it.
    Bitmap* image(const litehtml::tchar_t* src, const litehtml::tchar_t* base)
    {
        const auto path = local_path(src, base);
        if (path.empty())
            return nullptr;
        auto it = images.find(path);
        if (it == images.end()) {
            Bitmap b;
            // The qualification is needed, because the member load_image below hides the free
            // function of that name.
            if (plat::load_image(path, b) != k2200::RC_OK)
                b = Bitmap();
            // Failures are stored as well, so a broken picture is not read and decoded again at
            // each paint.
            it = images.emplace(path, std::move(b)).first;
        }
        return it->second.IsNull() ? nullptr : &it->second;
    }

    // ---- litehtml's container ----
    // not called by name: litehtml calls it through its document container
    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight, litehtml::font_style italic,
                                   unsigned int decoration, litehtml::font_metrics* fm) override
    {
        // Reduces a CSS family list to one face: "'Open Sans', Arial" is cut at the comma, loses
        // its quotes and is trimmed to "Open Sans". The later families in the list are not tried.
        std::string face = faceName ? faceName : "Arial";
        face = face.substr(0, face.find(','));
        face.erase(std::remove_if(face.begin(), face.end(), [](char c) { return c == '"' || c == '\''; }), face.end());
        while (!face.empty() && std::isspace(static_cast<unsigned char>(face.front())))
            face.erase(face.begin());
        while (!face.empty() && std::isspace(static_cast<unsigned char>(face.back())))
            face.pop_back();
        // Generic CSS families are mapped to concrete faces, and an empty name falls back to the
        // default.
        if (face.empty() || face == "sans-serif")
            face = "Arial";
        else if (face == "monospace")
            face = "DejaVu Sans Mono";
        else if (face == "serif")
            face = "Liberation Serif";
        // A size of zero or less is raised to one pixel before the font is made.
        Font f = Font::FromPixels(std::max(1, size), face, weight);
        f.italic = italic == litehtml::fontStyleItalic;
        f.underline = (decoration & litehtml::font_decoration_underline) != 0;
        if (fm) {
            // Measured with the same font description that draw_text selects later, so the line
            // heights litehtml computes fit the text as drawn.
            measureDc.SelectFont(f);
            const auto tm = measureDc.GetTextMetrics();
            fm->ascent = tm.ascent;
            fm->descent = tm.descent;
            fm->height = tm.height;
            // Estimated as half the ascent, and kept at one or more for tiny fonts.
            fm->x_height = std::max(1, tm.ascent / 2);
            // Asks litehtml to draw the spaces of underlined text too; otherwise the underline
            // would break between words.
            fm->draw_spaces = f.underline;
        }
        const auto handle = nextFont++;
        fonts.emplace(handle, f);
        return handle;
    }
    void delete_font(litehtml::uint_ptr hFont) override { fonts.erase(hFont); }
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) override
    {
        // An unknown handle or null text has no width, matching draw_text, which draws nothing for
        // it.
        const auto it = fonts.find(hFont);
        if (it == fonts.end() || !text)
            return 0;
        measureDc.SelectFont(it->second);
        return measureDc.GetTextExtent(text).cx;
    }
    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                   litehtml::web_color color, const litehtml::position& pos) override
    {
        const auto it = fonts.find(hFont);
        if (it == fonts.end() || !text)
            return;
        // The caller's Dc may hold settings from earlier drawing, so font, colour, background mode
        // and alignment are all set again before the text goes out.
        auto& dc = dc_of(hdc);
        dc.SelectFont(it->second);
        const auto tm = dc.GetTextMetrics();
        dc.SetTextColor(to_color(color));
        dc.SetBkMode(BkMode::Transparent);
        dc.SetTextAlign(TA_LEFT | TA_BASELINE);
        // The text is placed by its baseline, which lies one descent above the bottom of the box.
        // A box at y 100 with height 18 and a descent of 4 gives 118 - 4 = 114.
        dc.TextOut(pos.x, pos.bottom() - tm.descent, text);
    }
    // Assumes 96 pixels to the inch and multiplies first to keep precision: 12 pt gives 1152 / 72
    // = 16, and 10 pt gives 960 / 72 = 13. Dividing 96 by 72 first would give 1.
    int pt_to_px(int pt) const override { return pt * 96 / 72; }
    int get_default_font_size() const override { return 16; }
    const litehtml::tchar_t* get_default_font_name() const override { return "Arial"; }
    // not called by name: litehtml calls it through its document container
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override
    {
        auto& dc = dc_of(hdc);
        const Rect r = to_rect(marker.pos);
        // A marker with a picture does not fall back to a bullet: if the picture cannot be loaded,
        // nothing is drawn.
        if (!marker.image.empty()) {
            if (auto* b = image(marker.image.c_str(), marker.baseurl))
                dc.StretchBlt(r.left, r.top, r.Width(), r.Height(), *b, 0, 0, b->Width(), b->Height());
            return;
        }
        switch (marker.marker_type) {
        case litehtml::list_style_type_circle:
            dc.EllipseAA({double(r.left), double(r.top), double(r.right), double(r.bottom)}, {to_color(marker.color), 1});
            break;
        case litehtml::list_style_type_disc:
            dc.FillEllipseAA({double(r.left), double(r.top), double(r.right), double(r.bottom)}, to_color(marker.color));
            break;
        case litehtml::list_style_type_square:
            dc.FillRect(r, to_color(marker.color));
            break;
        default:
            break; // numbered lists carry their numbers as text
        }
    }
    // Fills the cache ahead of time; get_image_size and the drawing calls then find the picture by
    // the same path.
    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool) override { image(src, baseurl); }
    // not called by name: litehtml calls it through its document container
    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override
    {
        if (auto* b = image(src, baseurl)) {
            sz.width = b->Width();
            sz.height = b->Height();
        } else {
            // A missing picture takes up no room of its own in the layout.
            sz.width = sz.height = 0;
        }
    }
    // not called by name: litehtml calls it through its document container
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override
    {
        auto& dc = dc_of(hdc);
        // The clip is narrowed only for this background; the Restore at the end has to match, or
        // later drawing would stay cut to this box.
        dc.Save();
        dc.IntersectClipRect(to_rect(bg.clip_box));
        // Alpha decides only whether the colour is painted: zero paints nothing, anything above it
        // paints solid.
        if (bg.color.alpha > 0)
            dc.FillRect(to_rect(bg.clip_box), to_color(bg.color));
        if (!bg.image.empty()) {
            if (auto* b = image(bg.image.c_str(), bg.baseurl.c_str())) {
                // A width or height that litehtml leaves at zero falls back to the picture's own.
                const int w = bg.image_size.width > 0 ? bg.image_size.width : b->Width();
                const int h = bg.image_size.height > 0 ? bg.image_size.height : b->Height();
                dc.StretchBlt(bg.position_x, bg.position_y, w, h, *b, 0, 0, b->Width(), b->Height());
            }
        }
        dc.Restore();
    }
    // not called by name: litehtml calls it through its document container
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& b, const litehtml::position& p, bool) override
    {
        // Each visible edge is a filled strip inside the box, whatever its line style. For a box
        // from x 10 to 110, a right border of 2 covers 108 to 110. Left and right are drawn last,
        // so their colours win in the corners.
        auto& dc = dc_of(hdc);
        auto shown = [](const litehtml::border& e) {
            return e.width > 0 && e.style != litehtml::border_style_none && e.style != litehtml::border_style_hidden;
        };
        if (shown(b.top))
            dc.FillRect({p.x, p.y, p.right(), p.y + b.top.width}, to_color(b.top.color));
        if (shown(b.bottom))
            dc.FillRect({p.x, p.bottom() - b.bottom.width, p.right(), p.bottom()}, to_color(b.bottom.color));
        if (shown(b.left))
            dc.FillRect({p.x, p.y, p.x + b.left.width, p.bottom()}, to_color(b.left.color));
        if (shown(b.right))
            dc.FillRect({p.right() - b.right.width, p.y, p.right(), p.bottom()}, to_color(b.right.color));
    }
    // not called by name: litehtml calls it through its document container
    void set_caption(const litehtml::tchar_t* caption) override
    {
        // Reached while Layout builds the document, which is why Load and SetHtml clear title_
        // before calling Layout and not after it.
        view.title_ = caption ? caption : "";
        if (view.onTitleChange)
            view.onTitleChange(view.title_);
    }
    // The page cannot move its own base; baseFolder is set by Load and cleared by SetHtml.
    void set_base_url(const litehtml::tchar_t*) override {}
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    // not called by name: litehtml calls it through its document container
    void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr&) override
    {
        // Only notes the address. Navigating here would destroy the document that is still running
        // this callback.
        if (url)
            pendingLink = url;
    }
    void set_cursor(const litehtml::tchar_t*) override {}
    // not called by name: litehtml calls it through its document container
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override
    {
        // Works byte by byte. The casts to unsigned char are required, since toupper and tolower
        // are undefined for negative values, which bytes above 127 have where char is signed.
        if (tt == litehtml::text_transform_uppercase)
            for (auto& c : text)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        else if (tt == litehtml::text_transform_lowercase)
            for (auto& c : text)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else if (tt == litehtml::text_transform_capitalize && !text.empty())
            text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    }
    // not called by name: litehtml calls it through its document container
    void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override
    {
        // Cleared first, so a refused or unreadable sheet comes out as empty CSS.
        text.clear();
        const auto path = view.ResolveLocal(url);
        if (!path.empty())
            read_file(path, text);
        // The base reported back is the path of the sheet itself, or empty when it was refused.
        baseurl = path;
    }
    // not called by name: litehtml calls it through its document container
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool, bool) override
    {
        // Outside OnPaint there is nothing to clip, and clips must not be raised without a
        // matching Save.
        if (!drawing)
            return;
        drawing->Save();
        // Intersecting keeps nested clips inside the outer ones, and the Save before it lets
        // del_clip return to the outer area.
        drawing->IntersectClipRect(to_rect(pos));
        ++clips;
    }
    void del_clip() override
    {
        // The count guards against a surplus call, which would otherwise restore a state that
        // set_clip did not save.
        if (!drawing || clips == 0)
            return;
        drawing->Restore();
        --clips;
    }
    // not called by name: litehtml calls it through its document container
    void get_client_rect(litehtml::position& client) const override
    {
        // Called by litehtml during layout and painting. The origin is reported as zero, so
        // positions are relative to the client area.
        const auto r = view.GetClientRect();
        client.x = 0;
        client.y = 0;
        client.width = r.Width();
        client.height = r.Height();
    }
    // not called by name: litehtml calls it through its document container
    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t*, const litehtml::string_map&,
                                                      const std::shared_ptr<litehtml::document>&) override
    {
        // Null tells litehtml to create its own element for the tag.
        return nullptr;
    }
    // not called by name: litehtml calls it through its document container
    void get_media_features(litehtml::media_features& media) const override
    {
        const auto r = view.GetClientRect();
        media.type = litehtml::media_type_screen;
        // The view is reported as the whole device, so width queries in style sheets follow the
        // size of the view and not that of the screen.
        media.width = media.device_width = r.Width();
        media.height = media.device_height = r.Height();
        media.color = 8;
        media.monochrome = 0;
        media.color_index = 256;
        // Has to agree with pt_to_px, which converts at the same 96.
        media.resolution = 96;
    }
    // not called by name: litehtml calls it through its document container
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override
    {
        language = "en";
        culture.clear();
    }

    void CollectLinks()
    {
        // Run after each new document is built. Anchors without an href are left out, so Tab skips
        // plain named anchors.
        links.clear();
        if (doc && doc->root())
            for (auto& el : doc->root()->select_all("a[href]"))
                links.push_back(el);
    }
};

// The Impl receives a view that is still being constructed; its constructor only stores the
// reference and calls nothing on the view.
HtmlView::HtmlView() : impl_(std::make_unique<Impl>(*this)) {}

HtmlView::~HtmlView()
{
    // While it is destroyed, the document returns its fonts through delete_font. Members of Impl
    // are destroyed in reverse order, so without this reset the fonts map would be gone before the
    // document.
    impl_->doc.reset(); // the document calls back into the container while it goes
}

// Stores the folder in canonical form, because ResolveLocal compares canonical paths with it: a
// root given through a symbolic link would otherwise match none of its own files. An empty folder
// or a failed lookup leaves root_ empty, and then every address is refused. The page on display is
// not touched.
void HtmlView::SetRoot(const std::string& folder)
{
    std::error_code ec;
    const auto canon = folder.empty() ? fs::path() : fs::weakly_canonical(folder, ec);
    root_ = ec ? std::string() : canon.string();
}

// Strips the address down to a path, makes it absolute and canonical, and checks it against the
// root last. For example, "../img/a%20b.png?x" with the base folder "/help/ch1" becomes
// "/help/img/a b.png". The file need not exist; Load and the readers find that out.
std::string HtmlView::ResolveLocal(const std::string& url) const
{
    if (root_.empty() || url.empty())
        return {};
    std::string s = url;
    if (s.rfind("file://", 0) == 0)
        s = s.substr(7);
    else if (s.rfind("file:", 0) == 0)
        s = s.substr(5);
    else if (has_scheme(s) || s.rfind("//", 0) == 0)
        return {}; // any other scheme (network, script, mail) or a host name
    // Query and fragment are cut before decoding, so an encoded "%23" can still be part of a file
    // name: "a%23b.html#top" becomes "a#b.html".
    s = s.substr(0, s.find_first_of("?#"));
    s = percent_decode(s);
    // Tested after decoding, because "%00" produces a zero byte, at which system calls would end
    // the path. An address that was only a fragment is empty by now.
    if (s.empty() || s.find('\0') != std::string::npos)
        return {};
    // Also done after decoding, so a separator written as "%5C" is converted before the path is
    // split into components.
    std::replace(s.begin(), s.end(), '\\', '/');
    fs::path p(s);
    if (p.is_relative())
        p = fs::path(impl_->baseFolder.empty() ? root_ : impl_->baseFolder) / p;
    std::error_code ec;
    const auto canon = fs::weakly_canonical(p, ec); // symbolic links resolved before the check
    // The check has to be made on the canonical path: before that, a ".." could still lead out of
    // a path that begins with the root.
    if (ec || !inside(canon, fs::path(root_)))
        return {};
    return canon.string();
}

// Jumps within the page are handled first, because ResolveLocal gives nothing for a bare fragment;
// they add no history entry and call no callback. Other addresses are resolved before
// onBeforeNavigate is asked, so it does not see refused ones, and it receives the address as
// given, not the path.
bool HtmlView::Navigate(const std::string& url)
{
    if (!url.empty() && url[0] == '#' && impl_->doc) {
        // A place in the page shown; a name that is not a plain identifier finds nothing.
        const auto name = url.substr(1);
        // The name is pasted into a selector below, where a quote or a bracket would change what
        // is selected.
        const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
        });
        if (!plain)
            return false;
        // An id is preferred over a name attribute. When neither exists, the view stays where it
        // is and the call still returns true.
        if (auto el = impl_->doc->root()->select_one("[id=\"" + url.substr(1) + "\"]"))
            ScrollTo(el->get_placement().y);
        else if (auto named = impl_->doc->root()->select_one("[name=\"" + url.substr(1) + "\"]"))
            ScrollTo(named->get_placement().y);
        return true;
    }
    const auto path = ResolveLocal(url);
    if (path.empty())
        return false;
    if (onBeforeNavigate && onBeforeNavigate(url))
        return false;
    return Load(path, true);
}

// Checks and reads the file before it changes anything, so a failure leaves the page on display as
// it was. With addToHistory set, path must not refer to an entry of history_, which is resized
// here; GoBack and GoForward do pass such entries, and pass false.
bool HtmlView::Load(const std::string& path, bool addToHistory)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return false;
    std::string html;
    if (!read_file(path, html))
        return false;
    if (addToHistory) {
        // A new page drops the entries ahead of the current one. With four entries and position 1,
        // two are kept, the new one makes three and the position becomes 2; with position -1 the
        // list starts from nothing.
        history_.resize(static_cast<size_t>(historyPos_ + 1));
        history_.push_back(path);
        historyPos_ = static_cast<int>(history_.size()) - 1;
    }
    // Set before Layout, which resolves the new page's pictures and style sheets against it.
    impl_->baseFolder = fs::path(path).parent_path().string();
    url_ = path;
    title_.clear();
    source_ = std::move(html);
    // Layout scrolls to this value at its end, so a loaded page opens at the top, also on Reload.
    scrollY_ = 0;
    Layout();
    // Called last, so a handler finds the new document, title and sizes in place.
    if (onNavigateComplete)
        onNavigateComplete(url_);
    return true;
}

void HtmlView::SetHtml(const std::string& html)
{
    // With no base folder, ResolveLocal uses the root instead. History is left alone, and the
    // empty url_ makes Reload do nothing for such text.
    impl_->baseFolder.clear();
    url_.clear();
    title_.clear();
    source_ = html;
    scrollY_ = 0;
    Layout();
}

void HtmlView::Layout()
{
    // The old document goes first, and the links and focus index that belong to its elements go
    // with it, before source_ is parsed into a new one.
    impl_->doc.reset();
    impl_->links.clear();
    focusedLink_ = -1;
    impl_->doc = litehtml::document::createFromString(source_.c_str(), impl_.get(), &impl_->context);
    // Heights exist only after rendering, so this has to come before ScrollTo, which limits the
    // position by the document height. The width is kept at one or more for a view that has no
    // size yet.
    if (impl_->doc)
        impl_->doc->render(std::max(1, GetClientRect().Width()));
    impl_->CollectLinks();
    ScrollTo(scrollY_);
    // Needed even though ScrollTo can repaint: it does so only when the position changes, and here
    // the content has changed.
    Invalidate();
}

bool HtmlView::GoBack()
{
    if (!CanGoBack())
        return false;
    // The position moves first and the entry is loaded without being added, so the entries ahead
    // remain for GoForward.
    --historyPos_;
    return Load(history_[static_cast<size_t>(historyPos_)], false);
}

bool HtmlView::GoForward()
{
    if (!CanGoForward())
        return false;
    ++historyPos_;
    return Load(history_[static_cast<size_t>(historyPos_)], false);
}

void HtmlView::Reload()
{
    if (!url_.empty())
        Load(url_, false);
}

int HtmlView::DocumentWidth() const { return impl_->doc ? impl_->doc->width() : 0; }
int HtmlView::DocumentHeight() const { return impl_->doc ? impl_->doc->height() : 0; }

// All scrolling ends here, so callers may pass values out of range. With a 1000 pixel page in a
// 400 pixel view, maxY is 600 and a request for 900 stops there. A page shorter than the view
// gives 0; the max also keeps the bounds in the order clamp requires.
void HtmlView::ScrollTo(int y)
{
    const int maxY = std::max(0, DocumentHeight() - GetClientRect().Height());
    const int next = std::clamp(y, 0, maxY);
    if (next != scrollY_) {
        scrollY_ = next;
        Invalidate();
    }
}

// Leaves 20 pixels of the previous view visible, the same distance as one line step in OnKeyDown:
// a 300 pixel view moves by 280. In a very low view it still moves by one.
void HtmlView::PageUp() { ScrollBy(-std::max(1, GetClientRect().Height() - 20)); }
void HtmlView::PageDown() { ScrollBy(std::max(1, GetClientRect().Height() - 20)); }

void HtmlView::FocusNextLink()
{
    if (impl_->links.empty())
        return;
    // Starting from -1, the first call gives 0; after the last link it wraps, so with three links
    // 2 is followed by 0.
    focusedLink_ = (focusedLink_ + 1) % static_cast<int>(impl_->links.size());
    const auto place = impl_->links[static_cast<size_t>(focusedLink_)]->get_placement();
    // Scrolls only when the link is not wholly in view, and then puts it a third of the way down:
    // a link at y 900 in a 300 pixel view scrolls to 800, if the page is long enough.
    if (place.y < scrollY_ || place.bottom() > scrollY_ + GetClientRect().Height())
        ScrollTo(place.y - GetClientRect().Height() / 3);
    // The focus ring has moved even when the page has not scrolled.
    Invalidate();
}

std::string HtmlView::FocusedLink() const
{
    // Covers -1, which means that no link has the focus.
    if (focusedLink_ < 0 || focusedLink_ >= static_cast<int>(impl_->links.size()))
        return {};
    const char* href = impl_->links[static_cast<size_t>(focusedLink_)]->get_attr("href");
    return href ? href : "";
}

bool HtmlView::FollowFocusedLink()
{
    // Held as a copy, because Navigate may replace the document that owns the attribute.
    const auto link = FocusedLink();
    return !link.empty() && Navigate(link);
}

void HtmlView::OnPaint(Dc& dc)
{
    const auto client = GetClientRect();
    dc.FillRect(client, RGB(255, 255, 255));
    if (!impl_->doc)
        return;
    // set_clip and del_clip work only while this is set, so it must be in place before draw and
    // stay until the clips are unwound.
    impl_->drawing = &dc;
    litehtml::position clip(0, 0, client.Width(), client.Height());
    // The page is shifted up by the scroll position, while the clip box stays in window
    // coordinates.
    impl_->doc->draw(reinterpret_cast<litehtml::uint_ptr>(&dc), 0, -scrollY_, &clip);
    // Releases clips that drawing left open, so the Dc goes back balanced and the focus ring below
    // is not cut off by them.
    while (impl_->clips > 0)
        impl_->del_clip();
    impl_->drawing = nullptr;
    if (focusedLink_ >= 0 && focusedLink_ < static_cast<int>(impl_->links.size())) {
        auto place = impl_->links[static_cast<size_t>(focusedLink_)]->get_placement();
        Rect r = to_rect(place);
        // Placements are in document coordinates, so only the vertical edges move; the view does
        // not scroll sideways. The frame is then drawn one pixel outside the link.
        r.top -= scrollY_;
        r.bottom -= scrollY_;
        dc.FrameRect({r.left - 1, r.top - 1, r.right + 1, r.bottom + 1}, RGB(0, 0, 0));
    }
}

void HtmlView::OnSize(int cx, int cy)
{
    (void)cx, (void)cy;
    if (impl_->doc) {
        // Lays out the same document again instead of calling Layout, so links and focus survive a
        // resize. A new width changes the height, hence the ScrollTo that brings the old position
        // back into range.
        impl_->doc->render(std::max(1, cx));
        ScrollTo(scrollY_);
    }
}

void HtmlView::OnKeyDown(int vk, LParam data)
{
    (void)data;
    const int line = 20;
    switch (vk) {
    case VK_UP: ScrollBy(-line); break;
    case VK_DOWN: ScrollBy(line); break;
    case VK_PRIOR: PageUp(); break;
    case VK_NEXT: PageDown(); break;
    case VK_HOME: ScrollTo(0); break;
    // The document height is past the last valid position; ScrollTo reduces it to the bottom of
    // the page.
    case VK_END: ScrollTo(DocumentHeight()); break;
    case VK_TAB: FocusNextLink(); break;
    case VK_RETURN: FollowFocusedLink(); break;
    case VK_BACK: GoBack(); break;
    default: break;
    }
}

void HtmlView::OnMouse(std::uint32_t msg, Point client, WParam keys)
{
    (void)keys;
    if (!impl_->doc || (msg != WM_LBUTTONDOWN && msg != WM_LBUTTONUP))
        return;
    litehtml::position::vector redraw;
    // litehtml wants both the position in the document, for finding the element, and the one in
    // the window.
    const int y = client.y + scrollY_;
    if (msg == WM_LBUTTONDOWN) {
        // The press has to be reported too: litehtml recognises a click from the press and the
        // release together.
        impl_->doc->on_lbutton_down(client.x, y, client.x, client.y, redraw);
        return;
    }
    // Cleared before the release is reported, so only an address set by this click can be
    // followed.
    impl_->pendingLink.clear();
    impl_->doc->on_lbutton_up(client.x, y, client.x, client.y, redraw);
    // Followed only now: navigating replaces the document that reported the click.
    const auto link = std::move(impl_->pendingLink);
    // A moved-from string has unspecified content, so it is emptied explicitly.
    impl_->pendingLink.clear();
    if (!link.empty())
        Navigate(link);
}

void HtmlView::OnMouseWheel(int delta, Point screen, WParam keys)
{
    (void)screen, (void)keys;
    // One wheel notch is 120 and scrolls 60 pixels, with a positive delta moving up: 240 gives
    // -120. The division comes first, so only whole notches count.
    ScrollBy(-delta / 120 * 60);
}

} // namespace plat
