package dairy.app;

import dairy.engine.NativeGame;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;

/**
 * The pack read from a zip, as an APK holds it: entries under "assets/" (an APK's layout) or at
 * the zip's root. What an Android app's AssetManager answers, for the desktop.
 */
final class ZipAssets implements NativeGame.AssetProvider {
    private final ZipFile zip;
    private final String prefix;
    private final Map<String, List<String>> folders = new HashMap<>();

    ZipAssets(String path) throws IOException {
        zip = new ZipFile(path);
        boolean apk = zip.stream().anyMatch(e -> e.getName().startsWith("assets/"));
        prefix = apk ? "assets/" : "";
        zip.stream().filter(e -> !e.isDirectory() && e.getName().startsWith(prefix)).forEach(e -> {
            String name = e.getName().substring(prefix.length());
            int slash = name.lastIndexOf('/');
            String folder = slash < 0 ? "" : name.substring(0, slash);
            folders.computeIfAbsent(folder, k -> new ArrayList<>()).add(name.substring(slash + 1));
            // Every folder on the way exists, even one holding only folders.
            for (int at = folder.lastIndexOf('/'); !folder.isEmpty(); at = folder.lastIndexOf('/')) {
                folder = at < 0 ? "" : folder.substring(0, at);
                folders.computeIfAbsent(folder, k -> new ArrayList<>());
            }
        });
        folders.computeIfAbsent("", k -> new ArrayList<>());
    }

    @Override
    public String[] list(String folder) {
        List<String> names = folders.get(folder);
        return names == null ? null : names.toArray(new String[0]);
    }

    @Override
    public byte[] read(String path, int limit) throws IOException {
        ZipEntry entry = zip.getEntry(prefix + path);
        if (entry == null || entry.isDirectory()) {
            return null;
        }
        try (InputStream in = zip.getInputStream(entry)) {
            ByteArrayOutputStream out = new ByteArrayOutputStream();
            byte[] buffer = new byte[1 << 16];
            long most = (long) limit + 1;
            int got;
            while (out.size() < most
                    && (got = in.read(buffer, 0, (int) Math.min(buffer.length, most - out.size())))
                            > 0) {
                out.write(buffer, 0, got);
            }
            return out.toByteArray();
        }
    }
}
