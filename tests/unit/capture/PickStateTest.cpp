// SPDX-License-Identifier: GPL-3.0-or-later
// The pick's state table against a scripted screen: what each pass of the tracking loop sees
// (the pointer over some window, a release, a second press, a close) is a step of the script,
// run where the loop processes its messages.
#include "grabwell/core/PickState.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

using grabwell::MouseButton;
using grabwell::ReleaseAction;

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
    friend auto operator<=>(const Rect&,
                            const Rect&) = default;  // NOLINT(modernize-use-nullptr): in the generated comparison
};
struct Point {
    int x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// The tool window's pick fields.
struct Fields {
    bool PickFinished = true;
    bool Busy = false;
    Rect OutlineRect;
    std::uint32_t HoverWindow = 0;
    std::uint32_t PreviousHoverWindow = 0;
    bool HoverVanished = false;
    std::uint32_t SelectedWindow = 0;
    bool WholeWindow = false;
};

// A screen whose pointer position is the id of the window under it, or of the one `beneath` it
// once that window is gone.
struct ScriptedScreen {
    Fields* f = nullptr;
    std::deque<std::function<void()>> script;
    std::map<std::uint32_t, Rect> windows;
    std::map<std::uint32_t, std::uint32_t> topLevels;  // a child window's top-level window
    std::uint32_t pointer = 0;
    std::map<std::uint32_t, std::uint32_t> beneath;
    bool offScreen = false;  // the pointer is on another screen of the display
    bool stop = false;
    bool cancel = false;
    std::vector<Rect> draws;
    std::vector<QString> captions;
    std::vector<std::pair<std::uint32_t, bool>> deliveries;  // window, whole window
    std::vector<int> delays;
    std::vector<std::uint32_t> repaints;
    std::vector<Rect> repaintedAreas;
    int beeps = 0;
    int passes = 0;
    bool busyDuringDelivery = false;
    std::function<void()> onDeliver;

    Point cursorPos() { return {static_cast<int>(pointer), 0}; }
    std::optional<Point> pointerOnScreen()
    {
        if (offScreen)
            return std::nullopt;
        return cursorPos();
    }
    std::uint32_t windowFromPoint(Point p)
    {
        const auto w = static_cast<std::uint32_t>(p.x);
        if (windows.count(w) == 0 && beneath.count(w) != 0)
            return beneath.at(w);
        return w;
    }
    std::optional<Rect> windowRect(std::uint32_t w)
    {
        auto it = windows.find(w);
        return it == windows.end() ? std::nullopt : std::optional<Rect>(it->second);
    }
    void beginOutline() {}
    void drawOutline(const Rect& r) { draws.push_back(r); }
    void endOutline() {}
    void setCaption(const QString& caption) { captions.push_back(caption); }
    void processMessages()
    {
        ++passes;
        ASSERT_LT(passes, 1000) << "the pick never ended";
        if (script.empty())
            return;
        auto step = script.front();
        script.pop_front();
        step();
    }
    bool stopRequested() { return stop; }
    bool cancelRequested() { return cancel; }
    void delay(int ms)
    {
        delays.push_back(ms);
        processMessages();
    }
    // The chosen delay's countdown: goes ahead unless `countdown` says otherwise.
    std::function<bool()> countdown;
    int countdowns = 0;
    bool countDown()
    {
        ++countdowns;
        return countdown ? countdown() : true;
    }
    void sendToDestination(std::uint32_t w)
    {
        busyDuringDelivery = f->Busy;
        deliveries.emplace_back(w, f->WholeWindow);
        if (onDeliver)
            onDeliver();
    }
    bool isWindow(std::uint32_t w) { return windows.count(w) != 0; }
    void beep() { ++beeps; }
    void repaint(std::uint32_t w) { repaints.push_back(w); }
    void repaintArea(const Rect& r) { repaintedAreas.push_back(r); }
    std::uint32_t topLevelOf(std::uint32_t w)
    {
        auto it = topLevels.find(w);
        return it == topLevels.end() ? w : it->second;
    }

    // The window goes, as a real one does: the server repaints what it covered, and with it
    // every outline drawn at its rectangle.
    void vanish(std::uint32_t w)
    {
        const Rect r = windows.at(w);
        windows.erase(w);
        std::erase(draws, r);
    }

    // Every rectangle drawn an even number of times: the not-XOR outlines are all erased.
    bool screenRestored() const
    {
        std::map<Rect, int> count;
        for (const Rect& r : draws)
            ++count[r];
        for (const auto& [r, n] : count) {
            if (n % 2 != 0)
                return false;
        }
        return true;
    }
};

// A tool window's pick fields over a scripted screen with three windows.
struct Rig {
    Rig()
    {
        screen.f = &f;
        screen.windows = {{11, {0, 0, 100, 100}}, {22, {200, 0, 300, 50}}, {33, {5, 5, 9, 9}}};
    }
    void moveTo(std::uint32_t w)
    {
        screen.script.push_back([this, w] { screen.pointer = w; });
    }
    void release(ReleaseAction action, MouseButton button = MouseButton::mbLeft,
                 grabwell::PickLevel level = grabwell::PickLevel::Deepest)
    {
        screen.script.push_back(
            [this, action, button, level] { grabwell::releasePick(f, screen, button, action, level); });
    }
    void press(MouseButton button = MouseButton::mbLeft) { grabwell::trackPick(f, screen, button); }

    Fields f;
    ScriptedScreen screen;
};

class Pick : public ::testing::Test, public Rig {};

TEST_F(Pick, TrackingOutlinesEachNewWindowOnceAndTheReleaseRemembersIt)
{
    screen.pointer = 11;
    moveTo(11);
    moveTo(22);
    moveTo(22);
    release(ReleaseAction::Remember);
    press();

    EXPECT_EQ(screen.draws,
              (std::vector<Rect>{{0, 0, 100, 100}, {0, 0, 100, 100}, {200, 0, 300, 50}, {200, 0, 300, 50}}));
    EXPECT_EQ(screen.captions, (std::vector<QString>{"#11", "#22", "Selected #22"}));
    EXPECT_EQ(f.SelectedWindow, 22u);
    EXPECT_TRUE(f.PickFinished);
    EXPECT_FALSE(f.Busy);
    EXPECT_TRUE(screen.deliveries.empty());
    EXPECT_TRUE(screen.delays.empty());
}

TEST_F(Pick, CaptureReleaseWaitsThenDeliversTheWholeWindowUnderThePointer)
{
    screen.pointer = 11;
    // The pointer reaches window 22 after the last poll: the caption names the window last
    // outlined, the delivery and the memory the one under the pointer at the release.
    screen.script.push_back([this] {
        screen.pointer = 22;
        grabwell::releasePick(f, screen, MouseButton::mbLeft, ReleaseAction::Capture);
    });
    press();

    EXPECT_EQ(screen.captions.back(), "Selected #11");
    EXPECT_EQ(screen.delays, std::vector<int>{250});
    ASSERT_EQ(screen.deliveries.size(), 1u);
    EXPECT_EQ(screen.deliveries[0], std::make_pair(22u, true));
    EXPECT_TRUE(screen.busyDuringDelivery);
    EXPECT_EQ(f.SelectedWindow, 22u);
    EXPECT_FALSE(f.Busy);
    EXPECT_TRUE(screen.screenRestored());
}

TEST_F(Pick, RefusedPressesAndReleasesChangeNothing)
{
    struct Case {
        const char* what;
        std::function<void(Rig&)> act;
    };
    const std::vector<Case> cases = {
        {"right-button press", [](Rig& t) { t.press(MouseButton::mbRight); }},
        {"press while a release is under way",
         [](Rig& t) {
             t.f.Busy = true;
             t.press();
             t.f.Busy = false;
         }},
        {"release without a pick",
         [](Rig& t) { grabwell::releasePick(t.f, t.screen, MouseButton::mbLeft, ReleaseAction::Capture); }},
    };
    for (const Case& c : cases) {
        Rig t;
        t.f.SelectedWindow = 33;
        c.act(t);
        EXPECT_TRUE(t.screen.draws.empty()) << c.what;
        EXPECT_TRUE(t.screen.captions.empty()) << c.what;
        EXPECT_TRUE(t.screen.deliveries.empty()) << c.what;
        EXPECT_EQ(t.f.SelectedWindow, 33u) << c.what;
        EXPECT_TRUE(t.f.PickFinished) << c.what;
        EXPECT_EQ(t.screen.passes, 0) << c.what;
    }
}

TEST_F(Pick, DuringAPickFurtherPressesAndRightReleasesAreIgnored)
{
    screen.pointer = 11;
    screen.script.push_back([this] { press(); });  // a second press on a picker
    screen.script.push_back([this] { grabwell::releasePick(f, screen, MouseButton::mbRight, ReleaseAction::Capture); });
    moveTo(22);
    release(ReleaseAction::Remember);
    press();
    EXPECT_EQ(screen.captions, (std::vector<QString>{"#11", "#22", "Selected #22"}));
    EXPECT_TRUE(screen.deliveries.empty());
    EXPECT_TRUE(screen.screenRestored());
}

TEST_F(Pick, DuringTheDeliveryThePickersAreStillAndTheNextPickWorks)
{
    screen.pointer = 11;
    screen.onDeliver = [this] {
        // A press and a release on a picker during the delivery: both ignored (Busy).
        press();
        grabwell::releasePick(f, screen, MouseButton::mbLeft, ReleaseAction::Capture);
        throw std::runtime_error("the file cannot be written");
    };
    release(ReleaseAction::Capture);
    EXPECT_THROW(press(), std::runtime_error);
    EXPECT_EQ(screen.deliveries.size(), 1u);
    EXPECT_FALSE(f.Busy) << "a failed delivery still ends the release";
    EXPECT_TRUE(f.PickFinished);

    screen.onDeliver = nullptr;
    moveTo(22);
    release(ReleaseAction::Capture);
    press();
    EXPECT_EQ(screen.deliveries.size(), 2u);
    EXPECT_EQ(f.SelectedWindow, 22u);
    EXPECT_TRUE(screen.screenRestored());
}

TEST_F(Pick, AWindowThatVanishesWhileOutlinedIsNotDrawnOverAgain)
{
    // Wherever the pick ends or moves on after the outlined window went, nothing is drawn at its
    // old place (that would be a new mark on the repainted screen); the place is repainted.
    struct Case {
        const char* when;
        std::function<void(Rig&)> after;  // runs in the loop right after window 11 vanished
    };
    const std::vector<Case> cases = {
        {"the pointer moves on",
         [](Rig& t) {
             t.screen.pointer = 22;
             t.release(ReleaseAction::Remember);
         }},
        {"the button is released over it", [](Rig& t) { t.release(ReleaseAction::Remember); }},
        {"the window closes", [](Rig& t) { t.screen.stop = true; }},
    };
    for (const Case& c : cases) {
        Rig t;
        t.screen.pointer = 11;
        t.screen.script.push_back([&t, &c] {
            t.screen.vanish(11);
            c.after(t);
        });
        t.press();
        EXPECT_TRUE(t.screen.screenRestored()) << c.when;
        EXPECT_EQ(t.screen.repaintedAreas, (std::vector<Rect>{{0, 0, 100, 100}})) << c.when;
        EXPECT_TRUE(t.f.PickFinished) << c.when;
    }
}

TEST_F(Pick, AReleaseOutsideAnyWindowCancelsThePickAsEscapeDoes)
{
    // Window 11 lies over window 22 (and 22 over 44, a window with no rectangle).
    struct Case {
        const char* what;
        std::function<void(Rig&)> during;  // a step of the pick, before the release
        std::function<void(Rig&)> atRelease;
    };
    const std::vector<Case> cases = {
        {"the window vanishes under the pointer, which stays", [](Rig& t) { t.screen.vanish(11); }, {}},
        {"the window vanishes in the same moment as the release", {}, [](Rig& t) { t.screen.vanish(11); }},
        {"the pointer is on another screen", {}, [](Rig& t) { t.screen.offScreen = true; }},
        {"no window can be named there", {}, [](Rig& t) { t.screen.pointer = 0; }},
    };
    for (const ReleaseAction action : {ReleaseAction::Capture, ReleaseAction::Remember}) {
        for (const Case& c : cases) {
            Rig t;
            t.f.SelectedWindow = 33;
            t.screen.beneath = {{11, 22}};
            t.screen.pointer = 11;
            if (c.during)
                t.screen.script.push_back([&t, &c] { c.during(t); });
            t.moveTo(11);
            t.screen.script.push_back([&t, &c, action] {
                if (c.atRelease)
                    c.atRelease(t);
                grabwell::releasePick(t.f, t.screen, MouseButton::mbLeft, action);
            });
            t.press();
            EXPECT_TRUE(t.screen.deliveries.empty()) << c.what;
            EXPECT_TRUE(t.screen.delays.empty()) << c.what;
            EXPECT_EQ(t.f.SelectedWindow, 33u) << c.what;
            EXPECT_EQ(t.screen.captions.back(), "Pick cancelled: nothing captured") << c.what;
            EXPECT_TRUE(t.screen.screenRestored()) << c.what;
            EXPECT_TRUE(t.f.PickFinished) << c.what;
            EXPECT_FALSE(t.f.Busy) << c.what;
        }
    }
}

TEST_F(Pick, AfterItsWindowVanishedAPointerThatMovesOnChoosesAgain)
{
    // Window 11 goes from under the pointer; the pointer then moves to 22 (and, in the second
    // run, back over the place where 11 was, now showing 22): an ordinary pick of 22.
    for (const bool backAgain : {false, true}) {
        Rig t;
        t.screen.beneath = {{11, 22}};
        t.screen.pointer = 11;
        t.screen.script.push_back([&t] { t.screen.vanish(11); });
        t.moveTo(22);
        if (backAgain)
            t.moveTo(11);
        t.release(ReleaseAction::Capture);
        t.press();
        ASSERT_EQ(t.screen.deliveries.size(), 1u) << backAgain;
        EXPECT_EQ(t.screen.deliveries[0].first, 22u) << backAgain;
        EXPECT_EQ(t.f.SelectedWindow, 22u) << backAgain;
        EXPECT_TRUE(t.screen.screenRestored()) << backAgain;
    }
}

TEST_F(Pick, AReleaseOverTheDesktopPicksTheRootWindow)
{
    // Window 1 is the root: the pointer over the bare desktop.
    screen.windows[1] = {0, 0, 1000, 1000};
    screen.pointer = 11;
    moveTo(1);
    release(ReleaseAction::Capture);
    press();
    ASSERT_EQ(screen.deliveries.size(), 1u);
    EXPECT_EQ(screen.deliveries[0].first, 1u);
    EXPECT_EQ(f.SelectedWindow, 1u);
}

TEST_F(Pick, AWindowWithoutARectangleGetsNoOutlineAndNoErase)
{
    // Window 44 is under the pointer but gone before its rectangle is asked for.
    screen.pointer = 44;
    moveTo(22);
    release(ReleaseAction::Remember);
    press();
    EXPECT_EQ(screen.draws, (std::vector<Rect>{{200, 0, 300, 50}, {200, 0, 300, 50}}));
    EXPECT_TRUE(screen.repaintedAreas.empty());
    EXPECT_EQ(f.SelectedWindow, 22u);
}

TEST_F(Pick, AWindowMovedWhileOutlinedLeavesItsOldOutline)
{
    screen.pointer = 11;
    screen.script.push_back([this] {
        screen.windows[11] = {50, 50, 150, 150};
        screen.pointer = 22;
    });
    release(ReleaseAction::Remember);
    press();
    EXPECT_EQ(screen.draws.front(), (Rect{0, 0, 100, 100}));
    EXPECT_EQ(screen.draws.at(1), (Rect{50, 50, 150, 150})) << "the erase is drawn at the window's new place";
    EXPECT_FALSE(screen.screenRestored());
}

TEST_F(Pick, ClosingEndsThePickOrItsWaitFirst)
{
    // During tracking: the outline is erased and nothing is selected.
    screen.pointer = 11;
    moveTo(22);
    screen.script.push_back([this] { screen.stop = true; });
    press();
    EXPECT_TRUE(f.PickFinished);
    EXPECT_FALSE(f.Busy);
    EXPECT_TRUE(screen.screenRestored());
    EXPECT_EQ(f.SelectedWindow, 0u);

    // During the wait before the delivery: no delivery, Busy false.
    Rig t;
    t.screen.pointer = 11;
    t.release(ReleaseAction::Capture);
    t.screen.script.push_back([&t] { t.screen.stop = true; });
    t.press();
    EXPECT_TRUE(t.screen.deliveries.empty());
    EXPECT_FALSE(t.f.Busy);
    EXPECT_TRUE(t.screen.screenRestored());
}

TEST_F(Pick, EscapeCancelsThePickAndTheReleaseAfterItDoesNothing)
{
    screen.pointer = 11;
    moveTo(22);
    screen.script.push_back([this] { screen.cancel = true; });
    press();
    EXPECT_TRUE(f.PickFinished);
    EXPECT_TRUE(screen.screenRestored());
    EXPECT_EQ(screen.captions.back(), "Pick cancelled: nothing captured");

    // The button comes up afterwards, over another window, for either picker.
    screen.pointer = 11;
    for (const ReleaseAction action : {ReleaseAction::Capture, ReleaseAction::Remember})
        grabwell::releasePick(f, screen, MouseButton::mbLeft, action);
    EXPECT_TRUE(screen.deliveries.empty());
    EXPECT_TRUE(screen.delays.empty());
    EXPECT_EQ(f.SelectedWindow, 0u);
    EXPECT_EQ(screen.captions.back(), "Pick cancelled: nothing captured");
    EXPECT_FALSE(f.Busy);

    // The next pick is an ordinary one.
    screen.cancel = false;
    release(ReleaseAction::Remember);
    press();
    EXPECT_EQ(f.SelectedWindow, 11u);
    EXPECT_TRUE(screen.screenRestored());
}

TEST_F(Pick, ShiftAtTheReleasePicksTheTopLevelWindowAndTheCaptionSaysSo)
{
    // 33 is a child window of the top-level 11; 22 is a top-level of its own.
    screen.topLevels = {{33, 11}};
    struct Case {
        std::uint32_t over;
        ReleaseAction action;
        grabwell::PickLevel level;
        std::uint32_t picked;
        QString caption;
    };
    const Case cases[] = {
        {33, ReleaseAction::Remember, grabwell::PickLevel::TopLevel, 11, "Selected #11 (top-level window)"},
        {33, ReleaseAction::Capture, grabwell::PickLevel::TopLevel, 11, "Selected #11 (top-level window)"},
        {22, ReleaseAction::Capture, grabwell::PickLevel::TopLevel, 22, "Selected #22 (top-level window)"},
        {33, ReleaseAction::Capture, grabwell::PickLevel::Deepest, 33, "Selected #33"},
    };
    for (const Case& c : cases) {
        screen.deliveries.clear();
        screen.pointer = 0;  // over no window first
        moveTo(c.over);
        release(c.action, MouseButton::mbLeft, c.level);
        press();
        EXPECT_EQ(f.SelectedWindow, c.picked) << c.over;
        EXPECT_EQ(screen.captions.back(), c.caption);
        if (c.action == ReleaseAction::Capture) {
            ASSERT_EQ(screen.deliveries.size(), 1u);
            EXPECT_EQ(screen.deliveries[0].first, c.picked);
        } else {
            EXPECT_TRUE(screen.deliveries.empty());
        }
        // The outline followed the deepest window and is gone.
        EXPECT_TRUE(screen.screenRestored());
    }
}

TEST_F(Pick, CaptureButtonsAndRepaint)
{
    // Nothing picked yet (window 0) or the window is gone: a beep and nothing else.
    grabwell::captureSelected(f, screen, true);
    f.SelectedWindow = 44;
    grabwell::captureSelected(f, screen, false);
    EXPECT_EQ(screen.beeps, 2);
    EXPECT_TRUE(screen.deliveries.empty());

    f.SelectedWindow = 22;
    grabwell::captureSelected(f, screen, true);
    grabwell::captureSelected(f, screen, false);
    EXPECT_EQ(screen.deliveries, (std::vector<std::pair<std::uint32_t, bool>>{{22u, true}, {22u, false}}));
    EXPECT_TRUE(screen.delays.empty()) << "the buttons do not wait";

    EXPECT_EQ(screen.countdowns, 2) << "only the captures made count down";

    Fields fresh;
    grabwell::repaintSelected(fresh, screen);
    grabwell::repaintSelected(f, screen);
    EXPECT_EQ(screen.repaints, (std::vector<std::uint32_t>{0u, 22u}));
}

TEST_F(Pick, ACancelledOrClosedCountdownCapturesNothing)
{
    // After the countdown: what it answered, what happened meanwhile, and what follows.
    struct Case {
        const char* what;
        bool goesOn;
        bool windowVanishes;
        std::size_t deliveries;
        int beeps;
    };
    const std::vector<Case> cases = {
        {"elapsed", true, false, 1, 0},
        {"cancelled", false, false, 0, 0},
        {"elapsed, the window gone meanwhile", true, true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The capture picker's release: the pick ends and its window is remembered either way.
        Rig picker;
        picker.screen.pointer = 22;
        picker.screen.countdown = [&c] { return c.goesOn; };
        picker.release(ReleaseAction::Capture);
        picker.press();
        EXPECT_EQ(picker.screen.deliveries.size(), c.goesOn ? 1u : 0u);
        EXPECT_EQ(picker.screen.delays, std::vector<int>{250}) << "the wait after the release stays";
        EXPECT_EQ(picker.f.SelectedWindow, 22u);
        EXPECT_FALSE(picker.f.Busy);

        // A capture button on the remembered window.
        Rig button;
        button.f.SelectedWindow = 22;
        button.screen.countdown = [&button, &c] {
            if (c.windowVanishes)
                button.screen.vanish(22);
            return c.goesOn;
        };
        grabwell::captureSelected(button.f, button.screen, false);
        EXPECT_EQ(button.screen.deliveries.size(), c.deliveries);
        EXPECT_EQ(button.screen.beeps, c.beeps);
    }
}

}  // namespace
