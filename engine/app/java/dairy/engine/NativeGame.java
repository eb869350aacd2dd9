package dairy.engine;

import java.nio.ByteBuffer;

/**
 * The game library as an app drives it: the engine's one Java class.
 *
 * <p>An activity loads the library ({@link #load}), creates the game once its surface exists,
 * then calls {@link #step} and {@link #draw} once a frame on its render thread, and hands touches,
 * the back key, its pause and resume and surface changes to the same thread. Every native method
 * must be called on the thread that called {@link #create}, after it and before {@link #destroy};
 * any other call is refused with one error line on the standard error stream and does nothing.
 *
 * <p>The library calls back only through the static methods at the end of this class.
 */
public final class NativeGame {
    /** Touch phases, as Android's MotionEvent actions map to them. */
    public static final int DOWN = 0;
    public static final int MOVE = 1;
    public static final int UP = 2;
    public static final int CANCEL = 3;

    /**
     * Read by the library while it loads: a file to write the trace to (JSON Lines), from the
     * library's first line on; null for none. Set it through {@link #load}.
     */
    static volatile String traceAtLoad;

    /** What the app does when the game ends the process (the exit dialog's "yes"). */
    public interface ProcessEndListener {
        /** Called on the game's thread just before the library ends the process with `status`. */
        void onProcessEnd(int status);
    }

    private static volatile ProcessEndListener processEndListener;

    /**
     * What plays the game's sound: on Android, MediaPlayer for the music and SoundPool for the
     * effects (an effect's id is the game's, to be mapped to SoundPool's stream id). Called on the
     * game's thread; paths are the pack's, relative to its root (the APK's assets/).
     */
    public interface SoundOutput {
        void playMusic(String path, boolean loop);

        void stopMusic();

        /** 0 to 1. */
        void musicVolume(float volume);

        /** pitch 0.5 to 2, pan -1 to 1, gain 0 to 1. */
        void playEffect(int id, String path, boolean loop, float pitch, float pan, float gain);

        void stopEffect(int id);

        void stopAllEffects();

        void pauseEffect(int id);

        void resumeEffect(int id);

        void pauseAllEffects();

        void resumeAllEffects();
    }

    private static volatile SoundOutput soundOutput;

    /**
     * The app's packed assets, used when create is given no asset folder: on Android the APK's
     * AssetManager (list(folder) and open(path)). Called on the game's thread.
     */
    public interface AssetProvider {
        /** The names of the files directly in `folder` ("" the root), or null for no folder. */
        String[] list(String folder);

        /** At most `limit` + 1 bytes of the file `path`, or null when there is no such file. */
        byte[] read(String path, int limit) throws java.io.IOException;
    }

    private static volatile AssetProvider assetProvider;

    /** Where the pack is read from when create names no asset folder. */
    public static void setAssetProvider(AssetProvider provider) {
        assetProvider = provider;
    }

    private NativeGame() {}

    /**
     * Loads the game library from its absolute path (an app's build calls
     * System.loadLibrary("dairygame") instead); `traceFile` (or null) is where the library writes
     * its trace.
     */
    public static void load(String libraryPath, String traceFile) {
        traceAtLoad = traceFile;
        System.load(libraryPath);
    }

    public static void setProcessEndListener(ProcessEndListener listener) {
        processEndListener = listener;
    }

    /** Where the game's sound requests go (null: nowhere). */
    public static void setSoundOutput(SoundOutput output) {
        soundOutput = output;
    }

    /**
     * Creates and launches the game: the stored settings live in `dataFolder`; the pack is read
     * from `assetFolder`, or, when it is null or "", through the {@link AssetProvider}. The surface is `width` x `height` pixels at `density`. False when the
     * call was refused or the game did not launch (the reason is on the error stream).
     */
    public static native boolean create(
            String dataFolder, String assetFolder, int width, int height, float density);

    /**
     * Runs the game's fixed 1/30 s frames that are due at `nanos` of the app's monotonic clock
     * (System.nanoTime, or a vsync callback's frame time). Answers the frames run, or -1 when
     * the call was refused.
     */
    public static native int step(long nanos);

    /**
     * Draws the state after the last step into `pixels`, a direct buffer of width * height * 4
     * bytes at least, as premultiplied R, G, B, A bytes from the top row (what an ARGB_8888
     * Bitmap's copyPixelsFromBuffer takes). False when nothing was drawn. The same buffer handed
     * back as the last draw left it gets only the pixels that changed since; one that was written
     * into (or another buffer) is drawn whole, so an app that marks the pixels does so on a copy.
     */
    public static native boolean draw(ByteBuffer pixels);

    /** A touch of pointer `pointerId` at `x`, `y` surface pixels (top-left origin). */
    public static native void touch(int pointerId, int phase, float x, float y);

    /** The back key, pressed and released. */
    public static native void backKey();

    /** The activity leaves the screen (onPause): touches still down are cancelled. */
    public static native void pause();

    /** The activity is back (onResume); the next step starts the frame clock afresh. */
    public static native void resume();

    /** The surface has a new size in pixels; touches still down are cancelled. */
    public static native void surfaceChanged(int width, int height);

    /** The game's design size {width, height}: the points a surface pixel maps to. */
    public static native float[] designSize();

    /** Takes the game down; only create may be called after it (a new activity). */
    public static native void destroy();

    // ---- called by the library ----

    static void soundPlayMusic(String path, boolean loop) {
        SoundOutput out = soundOutput;
        if (out != null) {
            out.playMusic(path, loop);
        }
    }

    static void soundStopMusic() {
        SoundOutput out = soundOutput;
        if (out != null) {
            out.stopMusic();
        }
    }

    static void soundMusicVolume(float volume) {
        SoundOutput out = soundOutput;
        if (out != null) {
            out.musicVolume(volume);
        }
    }

    static void soundPlayEffect(
            int id, String path, boolean loop, float pitch, float pan, float gain) {
        SoundOutput out = soundOutput;
        if (out != null) {
            out.playEffect(id, path, loop, pitch, pan, gain);
        }
    }

    static void soundStopEffect(int id) {
        SoundOutput out = soundOutput;
        if (out != null) {
            out.stopEffect(id);
        }
    }

    static void soundStopAllEffects() {
        SoundOutput out = soundOutput;
        if (out != null) {
            out.stopAllEffects();
        }
    }

    static void soundPauseEffect(int id) {
        SoundOutput out = soundOutput;
        if (out != null) {
            out.pauseEffect(id);
        }
    }

    static void soundResumeEffect(int id) {
        SoundOutput out = soundOutput;
        if (out != null) {
            out.resumeEffect(id);
        }
    }

    static void soundPauseAllEffects() {
        SoundOutput out = soundOutput;
        if (out != null) {
            out.pauseAllEffects();
        }
    }

    static void soundResumeAllEffects() {
        SoundOutput out = soundOutput;
        if (out != null) {
            out.resumeAllEffects();
        }
    }

    static String[] assetList(String folder) {
        AssetProvider provider = assetProvider;
        return provider == null ? null : provider.list(folder);
    }

    static byte[] assetBytes(String path, int limit) throws java.io.IOException {
        AssetProvider provider = assetProvider;
        return provider == null ? null : provider.read(path, limit);
    }

    static void onProcessEnd(int status) {
        ProcessEndListener listener = processEndListener;
        if (listener != null) {
            listener.onProcessEnd(status);
        }
    }
}
