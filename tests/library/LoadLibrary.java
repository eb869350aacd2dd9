import com.zq.Quillomat.AndroidNDKHelper;

/**
 * Loads a game library as the app does and calls the bridge's native method once with text
 * that is not JSON: the library must load (its JNI_OnLoad runs), the method must be bound by its
 * exported name, and the game must answer the bad message with its one error line.
 */
public final class LoadLibrary {
    private LoadLibrary() {}

    public static void main(String[] args) {
        if (!AndroidNDKHelper.loadGame(args[0])) {
            System.exit(1);
        }
        AndroidNDKHelper.CPPNativeCallHandler("{not json");
        System.out.println("loaded and answered");
    }
}
