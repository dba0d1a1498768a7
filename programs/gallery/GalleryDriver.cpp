/*
 * Drives the running program by injected keys and saves a picture of each state it reaches. Start
 * fills a queue of steps, small closures that return false to be called again on the next timer
 * tick and true when done. A step that finds more to do hands follow-ups to Then, and they run
 * before the rest of the queue, so a menu or module is explored to its end before the next begins.
 * Shot saves the picture and appends its line, with pending notes and cut texts, to pictures.txt,
 * from which Finish has index.html built before it asks the main dialog to close.
 */
#include "programs/gallery/GalleryDriver.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/screens/Screen.h"
#include "app/screens/ScreenModul.h"
#include "app/screens/ScreenLauncher.h"
#include "app/shell/MainDialog.h"
#include "app/shell/ShellScreen.h"
#include "core/files/Paths.h"
#include "core/text/StringUtils.h"
#include "core/texts/ButtonsSection.h"
#include "platform/gui/Dc.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/Image.h"
#include "ui/dialogs/MenuDialog.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/dialogs/MyDialog.h"
#include "ui/dialogs/SelectDialogs.h"
#include "ui/keys/KeyPanel.h"
#include "ui/lists/ListBox.h"
#include "ui/lists/SelectList.h"

namespace gallery {

namespace {

constexpr std::uintptr_t kTickTimer = 1;
// An unfinished step is asked again at this interval, so a step that sends one arrow per call
// moves a selection by one place a tick.
constexpr std::uint32_t kTickMs = 20;
// Time for a screen to draw after a key.
constexpr std::uint64_t kSettleMs = 450;
// A dialog or menu that a key opened draws once the queue is quiet.
constexpr std::uint64_t kQuietMs = 200;
// How long a run measures before its picture.
constexpr std::uint64_t kMeasureMs = 2000;
// Settings-menu items that act on the machine or leave the program (remote
// control, software update, configuration number, power off, export of
// everything, log off): not chosen.
constexpr int kUnsafeItems[] = {20, 21, 25, 26, 27, 29};

// A picture name from a text: lower-case letters, digits and dashes.
std::string Slug(const std::string& text) {
    // A run of other characters becomes one dash, and none is put at the start. For example, Home:
    // F3 "Set up" gives home-f3-set-up: the colon and space share one dash, and the dash for the
    // closing quote is removed at the end.
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c))
            out += k2200::ascii_to_lower(static_cast<char>(c));
        else if (!out.empty() && out.back() != '-')
            out += '-';
        // The length is limited here, before the trailing dash is removed, so a name cut just
        // after a dash still ends in a letter or digit. Two long texts may give the same slug; the
        // picture number in Shot keeps their files apart.
        if (out.size() >= 40) break;
    }
    while (!out.empty() && out.back() == '-') out.pop_back();
    return out.empty() ? "x" : out;
}

// Works in one pass over the input, so the ampersands it writes itself are not escaped again. The
// quote is replaced too because WriteIndex puts the result inside attributes as well as in text.
std::string HtmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '&') out += "&amp;";
        else if (c == '"') out += "&quot;";
        else out += c;
    }
    return out;
}

// One cut text as the index lists it: the text, its box and where its ink went.
std::string CutText(const plat::TextCut& cut) {
    std::string text;
    // The result becomes one tab-separated field on one line of pictures.txt. A raw line break or
    // tab from the text would split the record when WriteIndex reads it back, so they are written
    // as a visible \n and a space.
    for (char c : cut.text) text += c == '\n' ? std::string("\\n") : c == '\t' ? std::string(" ") : std::string(1, c);
    auto rect = [](const plat::Rect& r) {
        return std::to_string(r.Width()) + "x" + std::to_string(r.Height()) + " at " + std::to_string(r.left) + "," +
               std::to_string(r.top);
    };
    return "\"" + text + "\" in " + rect(cut.box) + ", ink " + rect(cut.ink);
}

bool IsUnsafe(int item) {
    return std::find(std::begin(kUnsafeItems), std::end(kUnsafeItems), item) != std::end(kUnsafeItems);
}

// The focused dialog that runs its modal loop, if any.
MyDialog* RunningDialog(plat::Desktop& desktop) {
    // The focus is usually on a control inside the dialog, so the search climbs through the
    // parents and stops at the nearest dialog in its modal loop.
    for (plat::Window* w = desktop.GetFocus(); w; w = w->GetParent())
        if (auto* d = dynamic_cast<MyDialog*>(w); d && d->IsInModalLoop()) return d;
    return nullptr;
}

} // namespace

Driver::Driver(plat::Desktop& desktop, CQR7Dlg& dialog, Options options)
    : desktop_(desktop), dialog_(dialog), options_(std::move(options)) {}

// The listener set in Start captures this object, so it must be removed before the object goes
// away.
Driver::~Driver() { plat::SetTextCutListener({}); }

// Lays out the whole tour as steps; no key is pressed until the timer, set last, begins to tick.
// With homeOnly the tour is the home picture and, for the modules in firstScreens, their first
// screen; otherwise both home menus and each existing module from 1 to 20 are explored.
void Driver::Start() {
    // The window is a single pixel without a parent: it is needed to receive the timer.
    Create(nullptr, {0, 0, 1, 1}, 0);
    // What was drawn before the first picture counts for it.
    plat::SetTextCutListener([this](const plat::TextCut& cut) {
        const std::string line = CutText(cut);
        std::lock_guard<std::mutex> lock(cutsMutex_);
        // The same text may be cut again at each redraw, so a line already collected since the
        // last picture is not added twice. The lock is shared with Shot, which takes the list
        // away.
        if (std::find(cuts_.begin(), cuts_.end(), line) == cuts_.end()) cuts_.push_back(line);
    });
    Add(Wait(1500));
    Add(Clean());
    Add(Shot("home", "Home screen (" + options_.look + ")"));
    if (!options_.homeOnly) {
        // The settings menu and the sensors menu of the home screen: the same
        // on every screen.
        Add(ExploreKey(0, 9, true));
        Add(ExploreKey(0, 7, false));
        for (unsigned module = 1; module <= 20; ++module) {
            // Module numbers without a screen are skipped, so gaps in the range are allowed.
            if (!shell::FindModuleScreen(module)) continue;
            Add(OpenModule(module));
        }
        Add(GoHome());
    } else {
        for (unsigned module : options_.firstScreens) Add(OpenModule(module, true));
        if (!options_.firstScreens.empty()) Add(GoHome());
    }
    Add(Finish());
    SetTimer(kTickTimer, kTickMs);
}

// Only collects the steps. OnTimer moves them into the queue once the calling step returns true,
// so a step that calls this and returns false leaves them waiting until it is done.
void Driver::Then(std::vector<Step> steps) {
    for (Step& s : steps) pending_.push_back(std::move(s));
}

void Driver::OnTimer(std::uintptr_t id) {
    // A tick that arrives while a step is still running is dropped, so steps never nest and the
    // queue does not change under the running one.
    if (id != kTickTimer || inTick_ || queue_.empty()) return;
    inTick_ = true;
    if (!stepStarted_) {
        // The clock of a step starts at its first call, not when it was queued. Wait, Settle and
        // Until measure from here, which lets them be created long before they run.
        stepStart_ = desktop_.Now();
        stepStarted_ = true;
    }
    // The step is called through a copy, made anew each tick. Counters that must last from tick to
    // tick are therefore held by shared_ptr in the step makers; a plain captured value would start
    // again each time.
    Step step = queue_.front();
    const bool done = step();
    if (done) {
        queue_.pop_front();
        // Follow-ups go to the front in their given order. If the queue is A, B and A asked for C,
        // D, what runs next is C, D, B.
        queue_.insert(queue_.begin(), pending_.begin(), pending_.end());
        pending_.clear();
        stepStarted_ = false;
    }
    inTick_ = false;
}

void Driver::Press(int vk) {
    desktop_.InjectKey(vk, true);
    desktop_.InjectKey(vk, false);
}

// Sends at most one arrow key. True means a key was sent and the caller must look again on a later
// tick; false means the row is already current. From row 2 to row 5 it takes three calls with
// Down, and the fourth returns false.
bool Driver::StepTowards(const MyListBox& list, int row) {
    const unsigned cur = list.GetCurIndex();
    if (cur == static_cast<unsigned>(row)) return false;
    Press(cur < static_cast<unsigned>(row) ? plat::VK_DOWN : plat::VK_UP);
    return true;
}

// ---- step makers ----

Driver::Step Driver::Key(int vk) {
    return [this, vk] {
        Press(vk);
        return true;
    };
}

Driver::Step Driver::Wait(std::uint64_t ms) {
    return [this, ms] { return desktop_.Now() - stepStart_ >= ms; };
}

Driver::Step Driver::Settle() {
    // Both conditions count: the minimum time gives a key the chance to cause work, and the empty
    // message queue shows that the work has been taken up.
    return [this] { return desktop_.Now() - stepStart_ >= kQuietMs && desktop_.PendingCount() == 0; };
}

// Waits for a condition but never blocks the tour: after maxMs it also returns true, and the
// reason goes both into the caption of the next picture and onto a line of its own in the list.
Driver::Step Driver::Until(std::function<bool()> done, std::uint64_t maxMs, std::string what) {
    return [this, done, maxMs, what] {
        if (done()) return true;
        if (desktop_.Now() - stepStart_ < maxMs) return false;
        note_ += (note_.empty() ? "" : "; ") + what;
        Note(what);
        return true;
    };
}

Driver::Step Driver::NoteKeys() {
    return [this] {
        // Replaces any note collected so far, unlike the steps that append to it with a semicolon.
        note_ = "keys: " + KeysText();
        return true;
    };
}

// The number is taken when the step runs, not when it is made, so the files are numbered in the
// order the pictures are taken, even for pictures queued later by other steps.
Driver::Step Driver::Shot(std::string name, std::string title) {
    return [this, name, title] {
        // The frame is composed anew first, so that the saved picture shows the current state of
        // the windows.
        desktop_.Compose();
        std::string number = std::to_string(++pictures_);
        // Pads to three digits: 7 becomes 007, while 1000 stays as it is because the padding
        // length is then zero.
        number.insert(0, number.size() < 3 ? 3 - number.size() : 0, '0');
        const std::string file = options_.look + "-" + number + "-" + Slug(name) + ".png";
        if (plat::save_png(desktop_.ScreenFrame(), k2200::path_join(options_.out, file)) != 0)
            std::fprintf(stderr, "gallery: %s not written\n", file.c_str());
        std::vector<std::string> cuts;
        {
            std::lock_guard<std::mutex> lock(cutsMutex_);
            // Swapping empties the shared list in one move under the lock. Texts cut from now on
            // belong to the next picture.
            cuts.swap(cuts_);
        }
        std::string cutField;
        for (const std::string& c : cuts) cutField += (cutField.empty() ? "" : "\t") + c;
        // Opened for appending and closed at the end of the step, so the line is on disk before
        // WriteIndex reads the file. Lines already in the folder's list are kept.
        std::ofstream list(k2200::path_join(options_.out, "pictures.txt"), std::ios::app);
        list << file << '\t' << title << (note_.empty() ? "" : " [" + note_ + "]")
             << (cutField.empty() ? "" : "\t" + cutField) << '\n';
        // A note belongs to one picture only; without this it would be repeated in each later
        // caption.
        note_.clear();
        return true;
    };
}

// Closes whatever is open over the screen, or returns at once when nothing is. It makes an attempt
// about every 225 ms: the first five are Escape, the later ones close the dialog or the screen's
// boxes directly, and after the 13th it reports done so that the tour can go on.
Driver::Step Driver::Clean() {
    auto escapes = std::make_shared<int>(0);
    auto last = std::make_shared<std::uint64_t>(0);
    return [this, escapes, last] {
        if (!Busy()) return true;
        const std::uint64_t now = desktop_.Now();
        // The first attempt is made at once; later ones wait, so that the previous Escape can take
        // effect before another is sent. Without the pause a second Escape might reach the screen
        // beneath.
        if (*escapes > 0 && now - *last < kSettleMs / 2) return false;
        *last = now;
        if (++*escapes <= 5) {
            Press(plat::VK_ESCAPE);
            return false;
        }
        // Escape did not close it: the box's safe answer, a dialog's cancel.
        if (MyDialog* d = RunningDialog(desktop_)) {
            note_ += (note_.empty() ? "" : "; ") + std::string("Escape did not close the dialog");
            auto* box = dynamic_cast<CMsgDlg*>(d);
            // A message box is ended with its own safe answer, since a plain cancel need not be
            // one of its choices; other dialogs get the cancel code.
            d->EndModalLoop(box ? box->SafeAnswer() : MyDialog::kCancelled);
        } else if (Screen* s = Active()) {
            s->CloseAll();
        }
        return *escapes > 12;
    };
}

// Done only when nothing is open over the screen and no module screen remains. Three Escapes, 450
// ms apart, are tried first; the fourth attempt posts the module message with module 0, and the
// count starts again.
Driver::Step Driver::GoHome() {
    auto escapes = std::make_shared<int>(0);
    auto last = std::make_shared<std::uint64_t>(0);
    // One Clean step is kept for all ticks, so its count of attempts carries on. A fresh one each
    // tick would press Escape every time and never get to the direct close.
    auto clean = std::make_shared<Step>(Clean());
    return [this, escapes, last, clean] {
        if (Busy()) {
            (*clean)();
            return false;
        }
        if (!dialog_.ModuleScreen()) return true;
        const std::uint64_t now = desktop_.Now();
        if (*escapes > 0 && now - *last < kSettleMs) return false;
        *last = now;
        if (++*escapes <= 3) {
            Press(plat::VK_ESCAPE);
            return false;
        }
        const std::string* title = dialog_.ModuleTitle();
        Note("Escape did not leave " + (title ? *title : std::string("the module")) +
             ": left by the module message");
        desktop_.Post(dialog_.GetHandle(), shell::kOpenModuleMessage, 0, 0);
        *escapes = 0;
        return false;
    };
}

// Reaches a module as a user would, by moving to its tile with the arrows and pressing Enter, and
// then queues what is to be done inside it. With firstOnly that is just the picture of the first
// screen.
Driver::Step Driver::OpenModule(unsigned module, bool firstOnly) {
    auto presses = std::make_shared<int>(0);
    return [this, module, firstOnly, presses] {
        if (Busy() || dialog_.ModuleScreen()) {
            // Starting from anywhere but a free home screen, it sends itself round again behind
            // GoHome. The new step has its own press count.
            Then({GoHome(), OpenModule(module, firstOnly)});
            return true;
        }
        auto* home = dynamic_cast<ScreenLauncher*>(dialog_.HomeScreen());
        int target = -1;
        if (home)
            for (size_t i = 0; i < home->Icons().size(); ++i)
                if (home->Icons()[i]->GetId() == static_cast<int>(module)) target = static_cast<int>(i);
        const std::string name = ModuleName(module);
        // The target stays -1 when the home screen is not a launcher or has no such tile. The next
        // branch uses the home pointer without a check, which holds because a target of 0 or more
        // can only come from a valid launcher.
        if (target < 0) {
            note_ = "no tile on the home screen: opened by the module message";
            Note("Module " + std::to_string(module) + " " + name + " has no tile on the home screen");
            desktop_.Post(dialog_.GetHandle(), shell::kOpenModuleMessage, 0, static_cast<plat::LParam>(module));
        } else if (home->FocusedIndex() != target && ++*presses < 60) {
            // One arrow a tick, at most 59 of them. With the focus on tile 2 and the target 5,
            // Right is sent on three ticks and Enter on the fourth.
            const int vk = home->FocusedIndex() < target ? plat::VK_RIGHT : plat::VK_LEFT;
            Press(vk);
            return false;
        } else {
            Press(plat::VK_RETURN);
        }
        const std::string title = "Module " + std::to_string(module) + " " + name;
        if (firstOnly) {
            Then({Until([this] { return dialog_.ModuleScreen() != nullptr; }, 5000, "the module did not open"),
                  Wait(700), NoteKeys(), Shot(name + "-open", title + ": first screen"), Clean(), GoHome()});
            return true;
        }
        // The order matters: the keys are noted before the picture so that its caption lists them,
        // and the F-key menus are explored before Run and OpenProject change what the module
        // shows.
        Then({Until([this] { return dialog_.ModuleScreen() != nullptr; }, 5000, "the module did not open"),
              Wait(700), NoteKeys(),
              Shot(name + "-open", title + ": first screen"), Clean(),
              ExploreKey(module, 8, false), ExploreKey(module, 6, false), Run(module), OpenProject(module),
              GoHome()});
        return true;
    };
}

// Presses a function key and, after the screen settles, looks at what came up: a menu dialog, a
// menu box of the screen, or something else, which is only pictured. A key that is off or has no
// caption is passed over. For menus it queues one MenuEntry for each entry it may choose.
Driver::Step Driver::ExploreKey(unsigned module, int index, bool deny) {
    return [this, module, index, deny] {
        if (!KeyUsable(index)) return true;
        // Read before the press, because the key panel may show other captions once the menu is
        // open.
        const std::string caption = KeyCaption(index);
        const std::string name = ModuleName(module);
        const int vk = KeyPanel::kKeyCodes[static_cast<size_t>(index)];
        Press(vk);
        const std::string keyName = "F" + std::to_string(vk - plat::VK_F1 + 1);
        Then({Settle(), [this, module, index, deny, caption, name, keyName] {
                  Screen* s = Active();
                  MyListBox* menu = s ? s->MenuBox() : nullptr;
                  const std::string title = name + ": " + keyName + " \"" + caption + "\"";
                  if (auto* dialog = dynamic_cast<MenuDialog*>(RunningDialog(desktop_))) {
                      // The picture and the Clean come first, so the menu is closed before the
                      // first entry runs. Each MenuEntry opens it again for itself, which is why
                      // the entries are passed on by their text and not by a pointer to the row.
                      std::vector<Step> steps{Shot(name + "-menu-" + caption, title + " menu"), Clean()};
                      for (unsigned i = 0; i < dialog->cellBox.GetCount(); ++i) {
                          const MyCell* cell = dialog->cellBox.GetCell(i);
                          // Unsafe items are left out here whatever deny says; in the menu box
                          // below, only when deny is set, as the ids are compared only for the
                          // menu they belong to.
                          if (!cell || !cell->selectable || IsUnsafe(cell->id)) continue;
                          steps.push_back(MenuEntry(module, index, cell->GetText(), title));
                      }
                      Then(std::move(steps));
                      return true;
                  }
                  if (!menu) {
                      Then({Shot(name + "-" + caption, title), Clean()});
                      return true;
                  }
                  std::vector<Step> steps{Shot(name + "-menu-" + caption, title + " menu"), Clean()};
                  for (unsigned i = 0; i < menu->GetCount(); ++i) {
                      MyListBoxCell* row = menu->GetRow(i);
                      if (!row || !row->selectable) continue;
                      if (deny && IsUnsafe(menu->GetCellId(i))) continue;
                      steps.push_back(MenuEntry(module, index, row->GetText(), title));
                  }
                  Then(std::move(steps));
                  return true;
              }});
        return true;
    };
}

// Opens the menu again, walks to the entry with this label one key a tick, chooses it, and
// pictures the result. The kind of menu is found anew at each call. A label that is no longer
// there ends the step with a Clean and no picture.
Driver::Step Driver::MenuEntry(unsigned module, int index, std::string label, std::string title) {
    auto presses = std::make_shared<int>(0);
    auto screen = std::make_shared<shell::ShellScreen*>(nullptr);
    auto lastIndex = std::make_shared<unsigned>(~0u);
    auto across = std::make_shared<bool>(false);
    return [this, module, index, label, title, presses, screen, lastIndex, across] {
        (void)module;
        Screen* s = Active();
        MyListBox* menu = s ? s->MenuBox() : nullptr;
        if (auto* dialog = dynamic_cast<MenuDialog*>(RunningDialog(desktop_))) {
            // The large display's main menu: cells in columns.
            MyCellBox& cells = dialog->cellBox;
            int at = -1;
            for (unsigned i = 0; i < cells.GetCount(); ++i)
                if (cells.GetCell(i) && cells.GetCell(i)->GetText() == label) at = static_cast<int>(i);
            // The count is shared by the ticks, so a selection that never arrives is given up
            // after 80 calls.
            if (at < 0 || ++*presses > 80) {
                Then({Clean()});
                return true;
            }
            const unsigned cur = cells.GetCurIndex();
            // An index unchanged since the last tick means the arrow had no effect, so the
            // direction is switched between down a column and across. For example, from cell 2
            // towards 7 Down is sent; if the index is still 2 on the next tick, Right is sent
            // instead.
            if (cur != static_cast<unsigned>(at)) {
                // Up and down within a column; across when that stops moving.
                if (cur == *lastIndex) *across = !*across;
                *lastIndex = cur;
                const bool forward = cur == kNoCell || cur < static_cast<unsigned>(at);
                const int vk = *across ? (forward ? plat::VK_RIGHT : plat::VK_LEFT) : (forward ? plat::VK_DOWN : plat::VK_UP);
                Press(vk);
                return false;
            }
            Press(plat::VK_RETURN);
            Then({Settle(), Shot(title + "-" + label, title + " > " + label), Clean()});
            return true;
        }
        if (!menu) {
            // The key is pressed once only. If there is still no menu on the next tick, or
            // something else is open or the key is off, the entry is noted as not reached and the
            // tour goes on.
            if (*presses > 0 || Busy() || !KeyUsable(index)) {
                note_ = "\"" + label + "\" not reached";
                return true;
            }
            const int vk = KeyPanel::kKeyCodes[static_cast<size_t>(index)];
            Press(vk);
            *presses = 1;
            return false;
        }
        int at = -1;
        for (unsigned i = 0; i < menu->GetCount(); ++i)
            if (menu->GetRow(i) && menu->GetRow(i)->GetText() == label && menu->GetRow(i)->selectable)
                at = static_cast<int>(i);
        if (at < 0) {
            Then({Clean()});
            return true;
        }
        // StepTowards returns false on the wanted row, which lets the code fall through to Enter.
        // The count bounds the number of arrows.
        if (++*presses < 80 && StepTowards(*menu, at)) return false;
        Press(plat::VK_RETURN);
        Then({Settle(), Shot(title + "-" + label, title + " > " + label), Clean()});
        return true;
    };
}

// Goes down through the lists by Enter, queuing itself with the next level after each picture. It
// stops when the screen shows no list or after three levels, and then explores the keys and runs a
// measurement there.
Driver::Step Driver::OpenProject(unsigned module, int level) {
    return [this, module, level] {
        Screen* s = Active();
        MySelectDlg* list = s ? s->List1() : nullptr;
        bool rows = false;
        for (unsigned i = 0; list && i < list->GetCount(); ++i) rows = rows || list->GetCell(i)->selectable;
        // On the first level an empty list, or none, leads to NewProject. On deeper levels the
        // rows are not considered.
        if (level == 0 && !rows) {
            Then({NewProject(module)});
            return true;
        }
        if (!list || level >= 3) {
            // The place is open: what its screen offers.
            Then({ExploreKey(module, 8, false), Run(module), ExploreKey(module, 6, false)});
            return true;
        }
        // Enter on the list's row, one level further each time.
        const std::string name = ModuleName(module);
        Press(plat::VK_RETURN);
        Then({Wait(kSettleMs + 600),
              Shot(name + "-open-" + std::to_string(level + 1), name + ": Enter on the list (" +
                                                                   std::to_string(level + 1) + ")"),
              Clean(), OpenProject(module, level + 1)});
        return true;
    };
}

// Creates a project through the menu entry whose text contains "New", accepts each dialog as
// proposed, and then opens the result and explores it.
Driver::Step Driver::NewProject(unsigned module) {
    return [this, module] {
        Screen* s = Active();
        // Only a module that shows its project list.
        if (!s || !s->List1() || !KeyUsable(6)) return true;
        const std::string name = ModuleName(module);
        const int vk = KeyPanel::kKeyCodes[6];
        Press(vk);
        auto accepted = std::make_shared<int>(0);
        auto last = std::make_shared<std::uint64_t>(0);
        Then({Settle(), [this, name, module, accepted, last] {
                  Screen* screen = Active();
                  MyListBox* menu = screen ? screen->MenuBox() : nullptr;
                  if (!menu) return true;
                  int at = -1;
                  // The first selectable row that matches is taken; the search is case-sensitive.
                  for (unsigned i = 0; i < menu->GetCount() && at < 0; ++i) {
                      MyListBoxCell* row = menu->GetRow(i);
                      if (row && row->selectable && row->GetText().find("New") != std::string::npos)
                          at = static_cast<int>(i);
                  }
                  if (at < 0) {
                      note_ = "no New entry in the menu";
                      Then({Clean()});
                      return true;
                  }
                  if (StepTowards(*menu, at)) return false;
                  Press(plat::VK_RETURN);
                  // Every dialog of the new project taken as proposed.
                  Step accept = [this, name, accepted, last] {
                      const std::uint64_t now = desktop_.Now();
                      // The six accept steps share this time, so they are at least 650 ms apart
                      // and a following dialog has time to appear.
                      if (now - *last < kSettleMs + 200) return false;
                      *last = now;
                      if (!RunningDialog(desktop_) || *accepted >= 6) return true;
                      // The picture and the Enter are queued ahead of the next accept step, so
                      // each dialog is pictured before it is confirmed. The count is raised only
                      // afterwards, so names run from 1.
                      Then({Shot(name + "-new-" + std::to_string(*accepted + 1),
                                 name + ": new project, dialog " + std::to_string(*accepted + 1)),
                            Key(plat::VK_RETURN)});
                      ++*accepted;
                      return true;
                  };
                  std::vector<Step> steps;
                  // Six copies allow for up to six dialogs. When fewer appear, the surplus copies
                  // find no running dialog and finish without a key.
                  for (int i = 0; i < 6; ++i) steps.push_back(accept);
                  steps.push_back(Wait(kSettleMs));
                  steps.push_back(Clean());
                  steps.push_back(NoteKeys());
                  steps.push_back(Shot(name + "-list-new", name + ": the list with the new project"));
                  // Open it (Enter on the list's row) and do what the open screen offers.
                  steps.push_back(Key(plat::VK_RETURN));
                  steps.push_back(Wait(kSettleMs + 600));
                  steps.push_back(Shot(name + "-project", name + ": the new project opened"));
                  steps.push_back(Clean());
                  steps.push_back([this, module] {
                      Screen* now = Active();
                      // A list still showing means that no place was opened, so there is nothing
                      // to measure.
                      if (now && now->List1()) return true;
                      Then({ExploreKey(module, 8, false), Run(module), ExploreKey(module, 6, false)});
                      return true;
                  });
                  Then(std::move(steps));
                  return true;
              }});
        return true;
    };
}

// Starts a measurement with F2, answers what the start asks, pictures it running and again after
// it was stopped. It does nothing while a project list is shown or the first key is off.
Driver::Step Driver::Run(unsigned module) {
    return [this, module] {
        Screen* s = Active();
        if (!s || s->List1() || !KeyUsable(0)) return true;
        const std::string name = ModuleName(module);
        const std::string caption = KeyCaption(0);
        Press(plat::VK_F2);
        // What the start asks (a speed entry) is taken as proposed.
        Step accept = [this] {
            // Enter is sent only while something is open; on the bare screen it could trigger an
            // action of the screen itself.
            if (Busy()) {
                Press(plat::VK_RETURN);
            }
            return true;
        };
        // A detected speed or line frequency is offered beside its spectrum.
        const auto choice = [this] { return dynamic_cast<DlgSelectSpeed*>(RunningDialog(desktop_)) != nullptr; };
        Step candidates = [this, choice, shot = Shot(name + "-detected-candidates",
                                                     name + ": the detected candidates beside the detection's spectrum")] {
            // Takes the picture only while the choice of speeds is open. It is queued before
            // accept, whose Enter would close that dialog.
            return !choice() || shot();
        };
        Then({Wait(kSettleMs),
              Until(
                  [this, choice] {
                      // Waiting ends early when the choice appears, when the module screen is gone
                      // or of another kind, or when no detection is running.
                      auto* s = dynamic_cast<ScreenModul*>(dialog_.ModuleScreen());
                      return choice() || !s || !s->IsDetectingSpeed();
                  },
                  kMeasureMs, "the speed detection did not end"),
              Settle(), candidates, accept, Wait(kSettleMs), accept, Wait(kMeasureMs),
              Shot(name + "-measuring", name + ": F2 \"" + caption + "\", measuring"),
              [this] {
                  // STOP where the key offers it, else Escape while it measures.
                  const bool stop = KeyUsable(0) && KeyCaption(0) == k2200::texts::Buttons.Stop;
                  if (stop || (dialog_.ModuleScreen() && dialog_.ModuleScreen()->IsMeasuring())) {
                      const int vk = stop ? plat::VK_F2 : plat::VK_ESCAPE;
                      Press(vk);
                  }
                  return true;
              },
              Wait(800), Shot(name + "-stopped", name + ": after STOP"), Clean()});
        return true;
    };
}

// Stays the last step for good: it never returns true, so the timer keeps calling it and Clean can
// answer questions that come up while the program closes. The index is written before the close is
// posted, so it does not depend on how the closing goes.
Driver::Step Driver::Finish() {
    auto posted = std::make_shared<bool>(false);
    auto clean = std::make_shared<Step>(Clean());
    return [this, posted, clean] {
        if (!*posted) {
            WriteIndex();
            dialog_.PostMessage(plat::WM_CLOSE);
            *posted = true;
        }
        // Questions at the end are answered as they come.
        (*clean)();
        return false;
    };
}

// The dash in place of a file name marks the line as a remark, which WriteIndex shows as a
// paragraph without a picture.
void Driver::Note(const std::string& text) {
    std::fprintf(stderr, "gallery: %s\n", text.c_str());
    std::ofstream(k2200::path_join(options_.out, "pictures.txt"), std::ios::app) << "-\t" << text << '\n';
}

// ---- what the program shows ----

Screen* Driver::Active() const { return screens::ActiveScreen(); }

// Tells whether something lies over the plain screen: a dialog, a menu, the second list or a modal
// state. Clean works until this is false, so a new kind of overlay has to be counted here to be
// closed.
bool Driver::Busy() const {
    // The main dialog's own loop is the first.
    if (desktop_.ModalDepth() > 1 || MyDialog::RunningCount() > 0) return true;
    const Screen* s = Active();
    return s && (s->MenuBox() || s->List2() || s->IsModal());
}

// A key without a caption counts as unusable even when enabled, since it offers nothing to name or
// picture.
bool Driver::KeyUsable(int index) const {
    const KeyPanel& panel = KeyPanel::Global();
    return panel.IsKeyIndexEnabled(index) && !panel.GetKeyCaption(index).empty();
}

std::string Driver::KeysText() const {
    std::string out;
    for (int i = 0; i < KeyPanel::kFunctionKeys; ++i) {
        const std::string caption = KeyCaption(i);
        if (caption.empty()) continue;
        const int vk = KeyPanel::kKeyCodes[static_cast<size_t>(i)];
        out += (out.empty() ? "" : ", ") + std::string("F") + std::to_string(vk - plat::VK_F1 + 1) + " \"" +
               caption + "\"" + (KeyPanel::Global().IsKeyIndexEnabled(i) ? "" : " (off)");
    }
    return out.empty() ? "none" : out;
}

// Captions can hold line breaks for the key's face. They are turned into spaces because the text
// goes into the line-based list, and comparisons and titles use this one-line form.
std::string Driver::KeyCaption(int index) const {
    std::string caption = KeyPanel::Global().GetKeyCaption(index);
    std::replace(caption.begin(), caption.end(), '\n', ' ');
    return caption;
}

std::string Driver::ModuleName(unsigned module) const {
    const screens::ModuleInfo info = screens::ModuleInfoOf(static_cast<int>(module));
    // The displayed caption is preferred; the internal name is used when the caption pointer is
    // null or the text empty.
    std::string name = info.caption && !info.caption->empty() ? *info.caption : info.name;
    std::replace(name.begin(), name.end(), '\n', ' ');
    return name;
}

// Builds the page from the list file and not from memory, so it also shows lines that were in the
// folder's list before this run. The page itself is written anew each time.
void Driver::WriteIndex() const {
    std::ifstream list(k2200::path_join(options_.out, "pictures.txt"));
    std::ostringstream html;
    html << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Tandril screens</title>\n"
         << "<style>body{font-family:sans-serif;background:#222;color:#eee}"
         << "figure{display:inline-block;margin:8px;vertical-align:top}"
         << "img{width:640px;border:1px solid #555}figcaption{max-width:640px}.cut{color:#f88}</style></head>\n<body>\n"
         << "<h1>Tandril screens</h1>\n";
    std::string line;
    while (std::getline(list, line)) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const std::string file = line.substr(0, tab);
        if (file == "-") {
            html << "<p>" << HtmlEscape(line.substr(tab + 1)) << "</p>\n";
            continue;
        }
        // The title, then the texts that were cut, one a field.
        std::vector<std::string> fields;
        std::istringstream rest(line.substr(tab + 1));
        // The first field is the title with its note, the others are cut texts. A line with a
        // file, a title and two cuts gives three fields, and so two entries in the list under the
        // picture.
        for (std::string f; std::getline(rest, f, '\t');) fields.push_back(f);
        html << "<figure><a href=\"" << HtmlEscape(file) << "\"><img src=\"" << HtmlEscape(file)
             << "\" alt=\"\"></a><figcaption>" << HtmlEscape(file) << "<br>"
             << HtmlEscape(fields.empty() ? std::string() : fields[0]);
        if (fields.size() > 1) {
            html << "<ul class=\"cut\">";
            for (size_t i = 1; i < fields.size(); ++i) html << "<li>cut: " << HtmlEscape(fields[i]) << "</li>";
            html << "</ul>";
        }
        html << "</figcaption></figure>\n";
    }
    html << "</body></html>\n";
    std::ofstream(k2200::path_join(options_.out, "index.html")) << html.str();
}

} // namespace gallery
