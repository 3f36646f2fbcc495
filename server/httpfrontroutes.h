// The web pages' route table. Handlers are written against cpp-httplib's
// plain request and response types; the HTTP front fills and reads them.
#pragma once

#include <httplib.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace kestro::server {

class WebRoutes
{
public:
    using Handler = std::function<void(const httplib::Request &, httplib::Response &)>;

    void Get(const std::string &pattern, Handler h) { m_routes.push_back({"GET", std::regex(pattern), std::move(h)}); }
    void Post(const std::string &pattern, Handler h) { m_routes.push_back({"POST", std::regex(pattern), std::move(h)}); }

    // Runs the handler whose method and pattern match `req`; false when none does.
    bool handle(httplib::Request &req, httplib::Response &res) const
    {
        for (const Route &r : m_routes) {
            if (r.method != req.method || !std::regex_match(req.path, req.matches, r.pattern))
                continue;
            r.handler(req, res);
            return true;
        }
        return false;
    }

private:
    struct Route
    {
        std::string method;
        std::regex pattern;
        Handler handler;
    };
    std::vector<Route> m_routes;
};

} // namespace kestro::server
