package dairy.bridge;

import java.lang.reflect.Method;
import java.util.ArrayList;
import java.util.List;

// A Java side gone wrong: several threads sending the same reply to native code as fast as they
// can, while the engine thread goes on ticking.
public final class Flood {
    private static final List<Thread> threads = new ArrayList<>();
    private static volatile Throwable failure;

    private Flood() {}

    // Starts `threadCount` threads that each call AndroidNDKHelper.CPPNativeCallHandler(json)
    // `perThread` times, and returns at once. Through reflection: the stand-in is not on the
    // class path these classes are compiled with.
    public static synchronized void start(String json, int threadCount, int perThread)
            throws ReflectiveOperationException {
        Method handler = Class.forName("com.zq.Quillomat.AndroidNDKHelper")
                .getMethod("CPPNativeCallHandler", String.class);
        failure = null;
        threads.clear();
        for (int t = 0; t < threadCount; ++t) {
            Thread thread = new Thread(() -> {
                try {
                    for (int i = 0; i < perThread; ++i) {
                        handler.invoke(null, json);
                    }
                } catch (ReflectiveOperationException | RuntimeException e) {
                    failure = e;
                }
            }, "flood-" + t);
            threads.add(thread);
        }
        for (Thread thread : threads) {
            thread.start();
        }
    }

    public static synchronized boolean finished() {
        for (Thread thread : threads) {
            if (thread.isAlive()) {
                return false;
            }
        }
        return true;
    }

    // Waits for every thread; throws what a thread failed with.
    public static synchronized void join() throws InterruptedException {
        for (Thread thread : threads) {
            thread.join();
        }
        if (failure != null) {
            throw new IllegalStateException("a flood thread failed", failure);
        }
    }
}
