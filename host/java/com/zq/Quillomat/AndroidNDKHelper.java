package com.zq.Quillomat;

import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * The app's Java side of the game's message bridge, as the desktop host and the tests run it.
 *
 * <p>Native code sends messages to {@link #RecieveCppMessage}; this class keeps every one of them
 * and answers some of them the way the app's advertising services would: a banner request with
 * parameters gets "returnFromBanner" with the banner height, a video request gets "returnFromUnity"
 * with the loaded code and then a viewed code. Answers can be switched off or scripted.
 *
 * <p>Answers are never sent from inside RecieveCppMessage, which would call back into native code
 * while it is still sending. They are queued, and {@link #deliverPending} sends them through the
 * native method {@link #CPPNativeCallHandler}; the host calls it once per frame from the engine
 * thread, so every run delivers the same answers in the same frames. This class starts no thread.
 *
 * <p>The library is loaded by this class, as the app's Java code loads it: from the path in the
 * system property "dairy.game.library" when the class initialises, or by {@link #loadGame}.
 */
public final class AndroidNDKHelper {
    public static final String DEFAULT_BANNER_HEIGHT = "100";

    private static final Object lock = new Object();
    private static final List<String> received = new ArrayList<>();
    private static final ArrayDeque<String> pending = new ArrayDeque<>();
    private static final Map<String, List<String>> scripted = new HashMap<>();
    private static boolean answersEnabled = true;
    private static boolean keepMessages = true;
    private static String bannerHeight = DEFAULT_BANNER_HEIGHT;
    private static int failuresLeft = 0;

    static {
        String library = System.getProperty("dairy.game.library");
        if (library != null && !library.isEmpty()) {
            loadGame(library);
        }
    }

    private AndroidNDKHelper() {}

    /** Loads the game library (absolute path); its native method is bound by its exported name. */
    public static boolean loadGame(String path) {
        try {
            System.load(path);
            return true;
        } catch (UnsatisfiedLinkError | SecurityException e) {
            System.err.println("AndroidNDKHelper: cannot load the game library " + path + ": " + e);
            return false;
        }
    }

    /** One message object from Java to native code, as JSON text. */
    public static native void CPPNativeCallHandler(String json);

    /** Called by native code with one message object as compact JSON text. */
    public static void RecieveCppMessage(String json) {
        synchronized (lock) {
            if (failuresLeft > 0) {
                --failuresLeft;
                throw new IllegalStateException("the app's message handler failed");
            }
            if (keepMessages) {
                received.add(json);
            }
            if (answersEnabled) {
                queueAnswers(json);
            }
        }
    }

    /**
     * Sends the queued answers, oldest first, and returns how many were sent. Answers queued
     * meanwhile (to messages native code sends while handling one) wait for the next call.
     */
    public static int deliverPending() {
        List<String> batch;
        synchronized (lock) {
            batch = new ArrayList<>(pending);
            pending.clear();
        }
        for (int i = 0; i < batch.size(); ++i) {
            try {
                CPPNativeCallHandler(batch.get(i));
            } catch (UnsatisfiedLinkError e) {
                // The library is not loaded: nothing was delivered from here on; keep it all.
                synchronized (lock) {
                    for (int j = batch.size() - 1; j >= i; --j) {
                        pending.addFirst(batch.get(j));
                    }
                }
                throw e;
            }
        }
        return batch.size();
    }

    /** The messages received since the last call, oldest first; forgets them. */
    public static String[] takeMessages() {
        synchronized (lock) {
            String[] out = received.toArray(new String[0]);
            received.clear();
            return out;
        }
    }

    /** The answers waiting for {@link #deliverPending}, oldest first. */
    public static String[] pendingAnswers() {
        synchronized (lock) {
            return pending.toArray(new String[0]);
        }
    }

    /** With answers off, messages are still kept but nothing is queued. */
    public static void setAnswersEnabled(boolean enabled) {
        synchronized (lock) {
            answersEnabled = enabled;
        }
    }

    /** Off: received messages are not kept (for benchmarks that send millions). */
    public static void setKeepMessages(boolean keep) {
        synchronized (lock) {
            keepMessages = keep;
        }
    }

    /** The height, in pixels, that banner requests are answered with. */
    public static void setBannerHeight(String height) {
        synchronized (lock) {
            bannerHeight = height;
        }
    }

    /**
     * From now on every message named {@code request} is answered with {@code replyJson} (sent
     * as it is, valid JSON or not) in place of the model's own answer. Scripting one request
     * several times queues all its replies, in the order scripted.
     */
    public static void scriptReply(String request, String replyJson) {
        synchronized (lock) {
            scripted.computeIfAbsent(request, k -> new ArrayList<>()).add(replyJson);
        }
    }

    /**
     * The next {@code count} calls of {@link #RecieveCppMessage} throw an IllegalStateException
     * before keeping or answering the message, as a broken app handler would.
     */
    public static void failNextReceives(int count) {
        synchronized (lock) {
            failuresLeft = count;
        }
    }

    /**
     * Back to the state at start: nothing kept or queued, no script, no failures, answers on,
     * height 100.
     */
    public static void reset() {
        synchronized (lock) {
            failuresLeft = 0;
            received.clear();
            pending.clear();
            scripted.clear();
            answersEnabled = true;
            keepMessages = true;
            bannerHeight = DEFAULT_BANNER_HEIGHT;
        }
    }

    /** The answer {"calling_method_name": name, "calling_method_params": {"bundleid": id}}. */
    public static String answer(String name, String bundleId) {
        return "{\"calling_method_name\":" + quote(name)
                + ",\"calling_method_params\":{\"bundleid\":" + quote(bundleId) + "}}";
    }

    private static void queueAnswers(String json) {
        Map<String, String> message = JsonScan.members(json);
        if (message == null) {
            return;
        }
        String name = JsonScan.stringValue(message.get("calling_method_name"));
        if (name == null) {
            return;
        }
        List<String> script = scripted.get(name);
        if (script != null) {
            pending.addAll(script);
            return;
        }
        switch (name) {
            case "loadAdMobBanner":
                // The launch request carries no parameters and is not answered.
                Map<String, String> params = JsonScan.members(message.get("calling_method_params"));
                if (params != null && params.containsKey("bundleid")) {
                    pending.add(answer("returnFromBanner", bannerHeight));
                }
                break;
            case "callUnityAd10":
                pending.add(answer("returnFromUnity", "0"));
                pending.add(answer("returnFromUnity", "10"));
                break;
            default:
                break;
        }
    }

    private static String quote(String text) {
        StringBuilder out = new StringBuilder(text.length() + 2).append('"');
        for (int i = 0; i < text.length(); ++i) {
            char c = text.charAt(i);
            if (c == '"' || c == '\\') {
                out.append('\\').append(c);
            } else if (c < 0x20 || c > 0x7e) {
                out.append(String.format("\\u%04x", (int) c));
            } else {
                out.append(c);
            }
        }
        return out.append('"').toString();
    }

    /**
     * Just enough JSON reading for the messages native code sends: the members of an object at
     * its top level, each with its value's raw text, and the value of a string. Null for
     * anything malformed.
     */
    static final class JsonScan {
        private final String text;
        private int at;

        private JsonScan(String text) {
            this.text = text;
        }

        static Map<String, String> members(String json) {
            if (json == null) {
                return null;
            }
            JsonScan scan = new JsonScan(json);
            Map<String, String> out = scan.object();
            scan.skipBlanks();
            return out != null && scan.at == json.length() ? out : null;
        }

        static String stringValue(String raw) {
            if (raw == null) {
                return null;
            }
            JsonScan scan = new JsonScan(raw);
            String out = scan.string();
            return out != null && scan.at == raw.length() ? out : null;
        }

        private Map<String, String> object() {
            skipBlanks();
            if (!take('{')) {
                return null;
            }
            Map<String, String> out = new LinkedHashMap<>();
            skipBlanks();
            if (take('}')) {
                return out;
            }
            while (true) {
                skipBlanks();
                String key = string();
                skipBlanks();
                if (key == null || !take(':')) {
                    return null;
                }
                skipBlanks();
                int start = at;
                if (!skipValue()) {
                    return null;
                }
                out.put(key, text.substring(start, at));
                skipBlanks();
                if (take('}')) {
                    return out;
                }
                if (!take(',')) {
                    return null;
                }
            }
        }

        private String string() {
            if (!take('"')) {
                return null;
            }
            StringBuilder out = new StringBuilder();
            while (at < text.length()) {
                char c = text.charAt(at++);
                if (c == '"') {
                    return out.toString();
                }
                if (c != '\\') {
                    out.append(c);
                    continue;
                }
                if (at >= text.length()) {
                    return null;
                }
                char escaped = text.charAt(at++);
                switch (escaped) {
                    case '"': case '\\': case '/': out.append(escaped); break;
                    case 'b': out.append('\b'); break;
                    case 'f': out.append('\f'); break;
                    case 'n': out.append('\n'); break;
                    case 'r': out.append('\r'); break;
                    case 't': out.append('\t'); break;
                    case 'u':
                        if (at + 4 > text.length()) {
                            return null;
                        }
                        try {
                            out.append((char) Integer.parseInt(text.substring(at, at + 4), 16));
                        } catch (NumberFormatException e) {
                            return null;
                        }
                        at += 4;
                        break;
                    default:
                        return null;
                }
            }
            return null;
        }

        // Objects and arrays are skipped by counting brackets outside strings.
        private boolean skipValue() {
            if (at >= text.length()) {
                return false;
            }
            char first = text.charAt(at);
            if (first == '"') {
                return string() != null;
            }
            if (first != '{' && first != '[') {
                int start = at;
                while (at < text.length() && ",}] \t\r\n".indexOf(text.charAt(at)) < 0) {
                    ++at;
                }
                return at > start;
            }
            int depth = 0;
            while (at < text.length()) {
                char c = text.charAt(at);
                if (c == '"') {
                    if (string() == null) {
                        return false;
                    }
                    continue;
                }
                ++at;
                if (c == '{' || c == '[') {
                    ++depth;
                } else if (c == '}' || c == ']') {
                    if (--depth == 0) {
                        return true;
                    }
                }
            }
            return false;
        }

        private void skipBlanks() {
            while (at < text.length() && " \t\r\n".indexOf(text.charAt(at)) >= 0) {
                ++at;
            }
        }

        private boolean take(char c) {
            if (at < text.length() && text.charAt(at) == c) {
                ++at;
                return true;
            }
            return false;
        }
    }
}
