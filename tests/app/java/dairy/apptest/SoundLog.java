package dairy.apptest;

import java.lang.reflect.Method;
import java.lang.reflect.Proxy;
import java.util.ArrayList;
import java.util.List;

/**
 * Records what the game library asks the app's sound output to do, one line a call
 * ("playEffect 3 sounds/tap.mp3 false 1.0 0.0 1.0"). The engine's class is reached by name, so
 * these test classes build without it.
 */
public final class SoundLog {
    private static final List<String> calls = new ArrayList<>();

    private SoundLog() {}

    /** Installs the recorder as NativeGame's sound output; false when that class is missing. */
    public static boolean install() {
        try {
            Class<?> game = Class.forName("dairy.engine.NativeGame");
            Class<?> output = Class.forName("dairy.engine.NativeGame$SoundOutput");
            Object recorder = Proxy.newProxyInstance(output.getClassLoader(),
                    new Class<?>[] {output}, (proxy, method, args) -> {
                        record(method, args);
                        return null;
                    });
            game.getMethod("setSoundOutput", output).invoke(null, recorder);
            return true;
        } catch (ReflectiveOperationException e) {
            return false;
        }
    }

    private static synchronized void record(Method method, Object[] args) {
        StringBuilder line = new StringBuilder(method.getName());
        for (Object arg : args == null ? new Object[0] : args) {
            line.append(' ').append(arg);
        }
        calls.add(line.toString());
    }

    /** The calls since the last take, oldest first; forgets them. */
    public static synchronized String[] take() {
        String[] out = calls.toArray(new String[0]);
        calls.clear();
        return out;
    }

}
