package dairy.support;

import java.lang.reflect.Method;

// Java threads other than the engine's, calling into the game as the app's services may.
public final class OtherThread {
    private OtherThread() {}

    // Calls AndroidNDKHelper.CPPNativeCallHandler(json) on a new Java thread and waits for it.
    // Through reflection: the stand-in is not on the class path these classes are compiled with.
    public static void deliver(String json) throws Exception {
        Method handler = Class.forName("com.zq.Quillomat.AndroidNDKHelper")
                .getMethod("CPPNativeCallHandler", String.class);
        Throwable[] failure = new Throwable[1];
        Thread thread = new Thread(() -> {
            try {
                handler.invoke(null, json);
            } catch (ReflectiveOperationException e) {
                failure[0] = e;
            }
        }, "ad-service");
        thread.start();
        thread.join();
        if (failure[0] != null) {
            throw new IllegalStateException("the handler failed", failure[0]);
        }
    }
}
