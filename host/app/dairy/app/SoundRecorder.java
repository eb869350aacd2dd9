package dairy.app;

import dairy.engine.NativeGame;
import java.util.HashMap;
import java.util.Map;
import java.util.TreeMap;

/**
 * The desktop app's sound output: it plays nothing and keeps count of what it was asked (an
 * Android app plays the music with MediaPlayer and the effects with SoundPool here). What the
 * game asked is in the library's trace already.
 */
final class SoundRecorder implements NativeGame.SoundOutput {
    private final Map<String, Integer> counts = new TreeMap<>();
    private final Map<Integer, String> sounding = new HashMap<>(); // looping effects by id
    private String music;

    private void count(String call) {
        counts.merge(call, 1, Integer::sum);
    }

    @Override
    public void playMusic(String path, boolean loop) {
        count("music");
        music = path;
    }

    @Override
    public void stopMusic() {
        count("music stops");
        music = null;
    }

    @Override
    public void musicVolume(float volume) {
        count("volume");
    }

    @Override
    public void playEffect(int id, String path, boolean loop, float pitch, float pan, float gain) {
        count("effects");
        if (loop) {
            sounding.put(id, path);
        }
    }

    @Override
    public void stopEffect(int id) {
        count("effect stops");
        sounding.remove(id);
    }

    @Override
    public void stopAllEffects() {
        count("all effects stopped");
        sounding.clear();
    }

    @Override
    public void pauseEffect(int id) {
        count("effect pauses");
    }

    @Override
    public void resumeEffect(int id) {
        count("effect resumes");
    }

    @Override
    public void pauseAllEffects() {
        count("pauses");
    }

    @Override
    public void resumeAllEffects() {
        count("resumes");
    }

    String summary() {
        return "sound calls " + counts + (music != null ? ", music on: " + music : "")
                + (sounding.isEmpty() ? "" : ", looping effects: " + sounding.size());
    }
}
