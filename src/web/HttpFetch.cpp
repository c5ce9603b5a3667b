// One load on a libcurl easy handle, driven by a multi handle in slices of a
// few tens of milliseconds so that a stop asked is answered between them.

#include "web/HttpFetch.h"
#include "web/ContentCoding.h"

#include <QDeadlineTimer>
#include <QUrl>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace ost {

namespace {

constexpr int kSliceMs = 25; // the longest wait between two questions whether to stop

// What a browser asks with: a page in Chinese, HTML first.
QByteArray userAgent()
{
    return "Mozilla/5.0 (X11; Linux x86_64) Ostrevan/" + QByteArray::number(OSTREVAN_VERSION_MAJOR) + '.'
        + QByteArray::number(OSTREVAN_VERSION_MINOR) + '.' + QByteArray::number(OSTREVAN_VERSION_PATCH);
}
constexpr char kAccept[] = "Accept: text/html,application/xhtml+xml;q=0.9,*/*;q=0.8";
constexpr char kAcceptLanguage[] = "Accept-Language: zh-CN,zh;q=0.9";

// libcurl's global state, made once before the first handle, from whichever
// thread comes first, and kept to the program's end.
void initOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What the callbacks gather, within their bounds.
struct Received {
    qint64 maxBytes = 0;
    QByteArray body;
    qint64 headBytes = 0; // of the answer being read
    bool overBound = false;
};

size_t takeBody(char* data, size_t size, size_t count, void* to)
{
    auto* r = static_cast<Received*>(to);
    const qint64 n = qint64(size * count);
    if (r->body.size() + n > r->maxBytes) {
        r->overBound = true;
        return 0; // libcurl ends the load
    }
    r->body.append(data, n);
    return size_t(n);
}

size_t takeHeader(char* data, size_t size, size_t count, void* to)
{
    auto* r = static_cast<Received*>(to);
    const size_t n = size * count;
    // Each answer along the redirects begins with its status line.
    if (n >= 5 && qstrncmp(data, "HTTP/", 5) == 0)
        r->headBytes = 0;
    r->headBytes += qint64(n);
    if (r->headBytes > kMaxHeadBytes) {
        r->overBound = true;
        return 0;
    }
    return n;
}

struct EasyFree {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct MultiFree {
    void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};
struct ListFree {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
// The easy handle in the multi handle, until it leaves it before either is freed.
struct Attached {
    CURLM* multi;
    CURL* easy;
    ~Attached() { curl_multi_remove_handle(multi, easy); }
};

// The certificates to trust where the environment names them, as OpenSSL's
// own default paths take them; else libcurl's, the system's store.
void trustAsTheEnvironmentSays(CURL* c)
{
    const QByteArray file = qgetenv("SSL_CERT_FILE"), dir = qgetenv("SSL_CERT_DIR");
    if (!file.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, file.constData());
    if (!dir.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAPATH, dir.constData());
}

// The request's own headers, beside those libcurl sends; nothing when
// curl_slist_append cannot make the list.
std::unique_ptr<curl_slist, ListFree> requestHeaders()
{
    const QByteArray acceptEncoding = QByteArray("Accept-Encoding: ") + kAcceptedCodings;
    curl_slist* list = nullptr;
    for (const char* header : {kAccept, kAcceptLanguage, acceptEncoding.constData()}) {
        curl_slist* longer = curl_slist_append(list, header);
        if (!longer) {
            curl_slist_free_all(list);
            return nullptr;
        }
        list = longer;
    }
    return std::unique_ptr<curl_slist, ListFree>(list);
}

void setUp(CURL* c, const WebRequest& request, const QByteArray& url, curl_slist* headers, Received& got)
{
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, long(request.maxRedirects));
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L); // an error page is no page: its body is not read
    // The body comes packed as sent and is unpacked here (web/ContentCoding.h):
    // libcurl's own unpacking takes a packed stream that stops short for whole.
    curl_easy_setopt(c, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    curl_easy_setopt(c, CURLOPT_COOKIEFILE, ""); // cookies kept along the redirects, in memory only
    curl_easy_setopt(c, CURLOPT_USERAGENT, userAgent().constData()); // copied by libcurl
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(request.timeoutMs));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(request.timeoutMs));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // A look-up still running when the load ends is left to end by itself.
    curl_easy_setopt(c, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &takeBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &got);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &takeHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &got);
    trustAsTheEnvironmentSays(c);
}

// The Content-Encoding of the last answer, its header lines joined into one
// list as curl_easy_header gives them; nothing when libcurl cannot tell.
std::optional<QByteArray> contentEncoding(CURL* c)
{
    QByteArray codings;
    curl_header* h = nullptr;
    for (std::size_t i = 0;; ++i) {
        const CURLHcode r = curl_easy_header(c, "Content-Encoding", i, CURLH_HEADER, -1, &h);
        if (r == CURLHE_MISSING || r == CURLHE_NOHEADERS)
            return codings; // sent unpacked
        if (r != CURLHE_OK)
            return std::nullopt;
        codings += (i ? "," : "") + QByteArray(h->value);
        if (i + 1 >= h->amount)
            return codings;
    }
}

} // namespace

std::optional<WebPage> httpFetch(const WebRequest& request)
{
    const QUrl url(request.url);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return std::nullopt;
    initOnce();
    const QDeadlineTimer deadline(request.timeoutMs);
    const std::unique_ptr<CURL, EasyFree> easy(curl_easy_init());
    const std::unique_ptr<CURLM, MultiFree> multi(curl_multi_init());
    if (!easy || !multi)
        return std::nullopt;
    const std::unique_ptr<curl_slist, ListFree> headers = requestHeaders();
    if (!headers)
        return std::nullopt;
    Received got;
    got.maxBytes = request.maxBytes;
    setUp(easy.get(), request, url.toEncoded(), headers.get(), got);
    if (curl_multi_add_handle(multi.get(), easy.get()) != CURLM_OK)
        return std::nullopt;
    const Attached attached{multi.get(), easy.get()};
    int running = 1;
    while (running) {
        if (deadline.hasExpired() || (request.stop && request.stop()))
            return std::nullopt;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK)
            return std::nullopt;
        if (running && curl_multi_poll(multi.get(), nullptr, 0, kSliceMs, nullptr) != CURLM_OK)
            return std::nullopt;
    }
    int queued = 0;
    const CURLMsg* done = curl_multi_info_read(multi.get(), &queued);
    if (!done || done->msg != CURLMSG_DONE || done->data.result != CURLE_OK || got.overBound)
        return std::nullopt;
    long status = 0;
    char* type = nullptr;
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(easy.get(), CURLINFO_CONTENT_TYPE, &type);
    // The request asks for no range (no CURLOPT_RANGE), so a 206 Partial
    // Content answer holds a part of the page, never the page, whatever its
    // Content-Range says: a failure, as a page cut short is.
    if (status < 200 || status >= 300 || status == 206)
        return std::nullopt;
    const std::optional<QByteArray> codings = contentEncoding(easy.get());
    std::optional<QByteArray> body = codings ? unpackBody(got.body, *codings, request.maxBytes) : std::nullopt;
    if (!body)
        return std::nullopt;
    return WebPage{std::move(*body), QByteArray(type)};
}

} // namespace ost
