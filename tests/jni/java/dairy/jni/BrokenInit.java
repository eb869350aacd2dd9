package dairy.jni;

// A class whose static initializer throws: every look-up of its methods fails.
public final class BrokenInit {
    static {
        if (Boolean.TRUE) {
            throw new IllegalStateException("static initializer refused");
        }
    }

    private BrokenInit() {}

    public static void store(String text) {}
}
