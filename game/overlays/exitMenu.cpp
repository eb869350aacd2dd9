/*
 * Drives one exit dialog from the back key and from touches, keeping its state in two stored
 * flags. A back key release raises the input flag at once, while the open flag follows when the
 * dialog has come in. Both ways out share one helper, which clears the two flags after the dialog
 * has gone. Both handlers dereference the dialog, so it must be built first.
 */
#include "game/overlays/exitMenu.h"
#include "engine/core/Create.h"

#include "engine/core/Log.h"
#include "engine/core/ProcessEnd.h"
#include "engine/director/Director.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/Menu.h"
#include "engine/storage/SettingsStore.h"
#include "game/app/StoredKeys.h"

namespace {

engine::SettingsStore& settings() {
    return engine::SettingsStore::instance();
}

} // namespace

exitMenu* exitMenu::createExitMenu(engine::Menu* menu, engine::Layer* layer) {
    return create(menu, layer);
}

exitMenu* exitMenu::create(engine::Menu* menu, engine::Layer* layer) {
    return engine::create<exitMenu>(menu, layer);
}

bool exitMenu::init(engine::Menu* menu, engine::Layer* layer) {
    if (!Layer::init()) {
        return false;
    }
    engine::log("calling exit menu ");
    m_menu = menu;
    m_hostLayer = layer;

    m_touchListener = engine::EventListenerTouchOneByOne::create();
    m_touchListener->setSwallowTouches(true);
    m_touchListener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
        return onTouchBegan(touch, event);
    };
    engine::Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(
        m_touchListener.get(), this);

    // The optional is empty until this call, so it has to precede the showIn() below.
    loadDefault();
    if (isDialogUp()) {
        m_dialog->showIn();
    }
    return true;
}

bool exitMenu::isDialogUp() {
    return settings().getBool(keys::kStatusExit, false) ||
           settings().getBool(keys::kTouchStateParentScene, false);
}

// The callback keeps the two pointers, not copies of the text, so pass only keys that outlive the
// dialog's way out.
void exitMenu::dismiss(const char* firstCleared, const char* thenCleared) {
    m_dialog->goOut([this, firstCleared, thenCleared] {
        settings().setBool(firstCleared, false);
        settings().setBool(thenCleared, false);
        if (m_onClosed) {
            m_onClosed();
        }
    });
}

void exitMenu::loadDefault() {
    // The registration ends with the dialog, that is with this overlay.
    m_dialog.emplace(
        *this, [this](engine::KeyCode code, engine::Event* event) { onKeyReleased(code, event); });
}

void exitMenu::onKeyReleased(engine::KeyCode code, engine::Event* /*event*/) {
    engine::log("pressed exitmenu ");
    if (code != engine::KeyCode::KEY_BACK && code != engine::KeyCode::KEY_BACKSPACE) {
        return;
    }
    engine::log("pressed exitmenu before if ");
    // Raised before the dialog moves, so isDialogUp() is already true during the way in.
    settings().setBool(keys::kTouchStateParentScene, true);
    // The first press finds the flag false and brings the dialog in; a press after it has come in
    // finds it true and dismisses.
    if (!settings().getBool(keys::kStatusExit, false)) {
        m_dialog->comeIn([] { settings().setBool(keys::kStatusExit, true); });
    } else {
        dismiss(keys::kTouchStateParentScene, keys::kStatusExit);
    }
}

bool exitMenu::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    if (!m_dialog->hasButtons()) {
        return false;
    }
    const engine::Vec2 location =
        engine::Director::instance().convertToGL(touch->getLocationInView());

    if (m_dialog->hitsNo(location)) {
        // Whatever the dialog's state: even closed, "no" plays the way out and clears the flags.
        dismiss(keys::kStatusExit, keys::kTouchStateParentScene);
        // Enabled at once, without waiting for the dialog to go; null if the menu has gone.
        if (engine::Menu* menu = m_menu.get()) {
            menu->setEnabled(true);
        }
    }
    // After a back key press the flag turns true only when the dialog is in, so a "yes" touched on
    // the way in is ignored.
    if (m_dialog->answersYes(location) && settings().getBool(keys::kStatusExit, false)) {
        engine::Director::instance().end();
        engine::endProcess(0);
    }
    return false;
}
