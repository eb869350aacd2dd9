/*
 * Applies the stored sound setting to the shared audio engine and lets a button flip it. The
 * constructor reads the setting, and a press travels through menuSoundCallback to toggleSound,
 * which writes the new value back to the store, where the next screen's service finds it. The
 * button belongs to the node tree and is only watched through a weak pointer, so each use first
 * checks that it is still there.
 */
#include "game/scenes/base/Music.h"

#include "engine/actions/EaseCubicInOut.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/content/AssetManifest.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/SettingsStore.h"
#include "game/scenes/base/TemporaryKeys.h"

namespace {

constexpr const char* kSoundOnImage = "soundOn.png";
constexpr const char* kSoundOffImage = "soundOff.png";
constexpr int kSoundMenuZOrder = 2;

const engine::AssetDeclaration kAssets("Music",
                                       {
                                           engine::AssetRequirement::fileExists(kSoundOnImage),
                                           engine::AssetRequirement::fileExists(kSoundOffImage),
                                       });

const char* buttonImage(bool soundOn) {
    return soundOn ? kSoundOnImage : kSoundOffImage;
}

} // namespace

Music::Music() : m_settings(engine::SettingsStore::instance()) {
    // With nothing stored the sound counts as off, so the volume set below is 0.
    m_soundOn = m_settings.getBool(keys::kSoundState, false);
    m_effectsOn = m_settings.getBool(keys::kEffectState, false);
    setbackGroundMusicVolume(m_soundOn ? 1.0f : 0.0f);
}

Music::~Music() {
    if (engine::MenuItemImage* item = m_soundItem.get()) {
        item->setEnabled(false);
    }
}

void Music::playbackGroundMusic(const std::string& path) {
    if (m_soundOn) {
        engine::AudioEngine::instance().playBackgroundMusic(path, true);
    }
}

void Music::setbackGroundMusicVolume(float volume) {
    engine::AudioEngine::instance().setBackgroundMusicVolume(volume);
}

void Music::playEffect(const std::string& path, bool loop) {
    engine::AudioEngine::instance().playEffect(path, loop, 1.0f, 0.0f, 1.0f);
}

void Music::stopAllEffect() {
    engine::AudioEngine::instance().stopAllEffects();
}

void Music::addSoundButton(float x, float y, engine::Layer* layer) {
    addSoundButton(engine::Vec2(x, y), layer);
}

// A service knows one button at a time. A second call makes the new button the current one, and
// presses on the earlier one then fail the sender check in menuSoundCallback.
void Music::addSoundButton(engine::Vec2 position, engine::Layer* layer) {
    const char* image = buttonImage(m_soundOn);
    // The same picture serves both the normal and the pressed state, so only toggleSound changes
    // what the button shows.
    engine::MenuItemImage* item = engine::MenuItemImage::create(
        image, image, [this](engine::Ref* sender) { menuSoundCallback(sender); });
    item->setPosition(position);
    engine::Menu* menu = engine::Menu::create({item});
    // With the menu at the origin, the item's position counts directly in the layer's coordinates.
    menu->setPosition(0, 0);
    if (layer) {
        layer->addChild(menu, kSoundMenuZOrder);
    }
    m_soundItem = item;
    m_soundMenu = menu;
}

void Music::menuSoundCallback(engine::Ref* sender) {
    // The null test matters: once the button is gone the weak pointer also yields null, and a null
    // sender would otherwise compare equal to it.
    if (sender != nullptr && sender == m_soundItem.get()) {
        toggleSound();
    }
}

void Music::toggleSound() {
    // This class does not derive from Animations, so it reads the gate from the store itself. Key
    // and default must stay the same as in Animations::isSceneTouchEnable.
    const bool gateOpen = m_settings.getBool(keys::kTouchState, true);
    engine::MenuItemImage* item = m_soundItem.get();
    if (item) {
        // The pulse takes 0.4 s and also plays when the gate is closed. Both scales are absolute,
        // so a press during a pulse still ends at 1.0.
        item->runAction(engine::Sequence::create({
            engine::EaseCubicInOut::create(engine::ScaleTo::create(0.2, 0.8f)),
            engine::EaseCubicInOut::create(engine::ScaleTo::create(0.2, 1.0f)),
        }));
    }
    if (!gateOpen) {
        return;
    }
    // Going from on to off stores false, sets the volume to 0 and picks the "soundOff.png"
    // picture. The flag must flip first, as the three steps after it read it.
    m_soundOn = !m_soundOn;
    m_settings.setBool(keys::kSoundState, m_soundOn);
    setbackGroundMusicVolume(m_soundOn ? 1.0f : 0.0f);
    if (item) {
        // Two sprites of the same picture: a node can sit in one slot of the item only.
        const char* image = buttonImage(m_soundOn);
        item->setNormalImage(engine::Sprite::create(image));
        item->setSelectedImage(engine::Sprite::create(image));
    }
}
