package dairy.isolated;

// Only reachable through the loader Echo.isolatedLoader makes: not on the class path.
public final class Secret {
    private static String stored;

    public Secret() {}

    public static void store(String text) {
        stored = text;
    }

    public static String stored() {
        return stored;
    }
}
