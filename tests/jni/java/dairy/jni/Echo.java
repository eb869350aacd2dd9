package dairy.jni;

import java.net.URL;
import java.net.URLClassLoader;
import java.nio.file.Paths;

// The Java end of the JNI helper's tests: keeps what native code sends, answers it back, and
// throws on request.
public final class Echo {
    private static String stored;
    private static Thread lastCaller;
    private static int received;

    // A text with two-byte, three-byte and four-byte UTF-8 forms and a NUL, built by Java itself.
    public static final String SAMPLE = "gr\u00fc\u00dfe \u4e2d \uD83D\uDC04 nul\u0000end";

    private Echo() {}

    public static void store(String text) {
        stored = text;
        lastCaller = Thread.currentThread();
        ++received;
    }

    public static String stored() {
        return stored;
    }

    public static int received() {
        return received;
    }

    public static boolean lastCallerAlive() {
        return lastCaller != null && lastCaller.isAlive();
    }

    public static boolean lastCallerWasThisThread() {
        return lastCaller == Thread.currentThread();
    }

    public static String sample() {
        return SAMPLE;
    }

    public static boolean isSample(String text) {
        return SAMPLE.equals(text);
    }

    // Sends the text back through the native method that the test registers.
    public static void bounce(String text) {
        receive(text);
    }

    private static native void receive(String text);

    public static void fail(String text) {
        throw new IllegalStateException("refused: " + text);
    }

    public static void failWithoutMessage(String text) {
        throw new UnsupportedOperationException();
    }

    public static void failAcrossLines(String text) {
        throw new IllegalArgumentException("first line\nsecond line");
    }

    public static void failBadly(String text) {
        throw new Unhelpful();
    }

    // An exception whose description throws again.
    static final class Unhelpful extends RuntimeException {
        private static final long serialVersionUID = 1L;

        @Override
        public String getMessage() {
            throw new IllegalStateException("no message today");
        }
    }

    // An instance method, for looking it up as if it were static.
    public void instanceStore(String text) {
        stored = text;
    }

    // A loader over a folder that is not on the class path, child of the application loader.
    public static ClassLoader isolatedLoader(String folder) throws Exception {
        URL[] urls = {Paths.get(folder).toUri().toURL()};
        return new URLClassLoader(urls, Echo.class.getClassLoader());
    }

    public static Class<?> isolatedClass(String folder) throws Exception {
        return isolatedLoader(folder).loadClass("dairy.isolated.Secret");
    }

    public static Object isolatedObject(String folder) throws Exception {
        return isolatedClass(folder).getDeclaredConstructor().newInstance();
    }
}
