#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"

#include <string>

namespace engine {
class Layer;
class Menu;
class MenuItemImage;
class Ref;
class SettingsStore;
} // namespace engine

// The sound service every screen carries: effects at full gain, the looping background music,
// and the on/off sound button. The player's setting ("soundState") governs the music only, and
// only by its volume: switched off, the music keeps running at volume 0.
//
// Every screen has its own service; services share the setting only through the store, so
// building a screen re-applies the stored setting to the shared music volume. Main thread only.
class Music {
public:
    // Loads the stored sound and effect settings and applies the music volume at once.
    Music();
    // Disables a sound button that is still alive, so its call-back never reaches a service
    // that has gone.
    ~Music();
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;

    // Starts `path` as looping background music, unless sound is off.
    void playbackGroundMusic(const std::string& path);
    void setbackGroundMusicVolume(float volume);
    // Plays an effect at pitch 1, pan 0 and gain 1, whatever the sound setting.
    void playEffect(const std::string& path, bool loop = false);
    void stopAllEffect();

    // Places the sound button at a point of `layer` (design points), in a one-item menu added
    // to the layer at z-order 2. The button's call-back runs on this service, so the layer
    // must be the screen that carries it (or die before it).
    void addSoundButton(float x, float y, engine::Layer* layer);
    void addSoundButton(engine::Vec2 position, engine::Layer* layer);

    // The sound button's call-back: toggles only when `sender` is this service's button.
    void menuSoundCallback(engine::Ref* sender);
    // Pulses the button; while the scene touch gate is open also flips the sound setting, the
    // music volume and the button's picture.
    void toggleSound();

private:
    bool m_soundOn = false;
    bool m_effectsOn = false; // carried for the store's sake; effects never consult it
    engine::WeakPtr<engine::MenuItemImage> m_soundItem;
    engine::Menu* m_soundMenu = nullptr;
    engine::SettingsStore& m_settings;
};
