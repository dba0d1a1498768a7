#pragma once
// Walks the running program's screens with key presses and saves a picture of
// each: the home screen, then every module the program has a screen for
// (opened from its tile, or by the module message when the home screen shows
// no tile for it), its first screen, the dialogs and menus behind its menu
// keys and every entry of those menus, a new project where the module keeps
// projects, a run (START, a few seconds, STOP) and, once, the dialogs of
// the settings and sensors menus. Everything runs on the window thread from a short timer, so
// the steps go on while a dialog's own modal loop waits. Pictures and their
// titles are appended to "pictures.txt" of the output folder, with the texts
// that were drawn cut since the picture before; the index page is written from
// that list.
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gui/Window.h"

namespace plat {
class Desktop;
}
class CQR7Dlg;
class Screen;
class MyListBox;

namespace gallery {

struct Options {
    std::string out;
    // The look's name, the first part of every picture name.
    std::string look = "look2";
    // Only the home screen (the other looks)...
    bool homeOnly = false;
    // ...and the first screens of these modules, where a look shows that the
    // home screen does not (the colour scheme colours the modules' screens).
    std::vector<unsigned> firstScreens;
};

class Driver : public plat::Window {
public:
    Driver(plat::Desktop& desktop, CQR7Dlg& dialog, Options options);
    ~Driver() override;
    void Start();

protected:
    void OnTimer(std::uintptr_t id) override;

private:
    // One step: called on every tick until it reports that it is done.
    using Step = std::function<bool()>;

    void Add(Step step) { queue_.push_back(std::move(step)); }
    // Steps that run right after the current one (which must be done).
    void Then(std::vector<Step> steps);

    void Press(int vk);
    // One Down or Up towards the row; false when the row is current.
    bool StepTowards(const MyListBox& list, int row);

    // ---- step makers ----
    Step Key(int vk);
    Step Wait(std::uint64_t ms);
    // A short wait, then until no message waits in the queue.
    Step Settle();
    Step Until(std::function<bool()> done, std::uint64_t maxMs, std::string what);
    Step Shot(std::string name, std::string title);
    // The function keys' captions beside the next picture.
    Step NoteKeys();
    // Escape until no dialog, menu or second list is open (a box that keeps
    // its loop gets its safe answer).
    Step Clean();
    Step GoHome();
    // With firstOnly just its first screen is pictured.
    Step OpenModule(unsigned module, bool firstOnly = false);
    // Presses instrument key index (F2-F11) when it is enabled and pictures
    // what it opened; a menu is walked entry by entry.
    Step ExploreKey(unsigned module, int index, bool deny);
    Step MenuEntry(unsigned module, int index, std::string label, std::string name);
    // Opens the list's first project (Enter, down to the open place), or
    // makes a new one when the list is empty.
    Step OpenProject(unsigned module, int level = 0);
    Step NewProject(unsigned module);
    Step Run(unsigned module);
    Step Finish();

    // ---- what the program shows ----
    Screen* Active() const;
    bool Busy() const;
    bool KeyUsable(int index) const;
    std::string KeyCaption(int index) const;
    // The function keys' captions, as the index shows them.
    std::string KeysText() const;
    std::string ModuleName(unsigned module) const;
    void WriteIndex() const;
    // A line of the index page between the pictures (and on standard error).
    void Note(const std::string& text);

    plat::Desktop& desktop_;
    CQR7Dlg& dialog_;
    Options options_;
    std::deque<Step> queue_;
    std::vector<Step> pending_;
    std::uint64_t stepStart_ = 0;
    bool stepStarted_ = false;
    bool inTick_ = false;
    int pictures_ = 0;
    // Said beside the next picture's title.
    std::string note_;
    // Texts drawn cut since the last picture, each once (any drawing thread adds).
    std::mutex cutsMutex_;
    std::vector<std::string> cuts_;
};

} // namespace gallery
