-- wrk: every request creates one invoice and issues it: numbering, recomputed
-- lines, the journal entry with its tax facts, all in one transaction.
wrk.method = "POST"
wrk.body = '{"status":"unpaid","lineItems":[{"desc":"Consulting","qty":"2","unitPrice":"150.00",' ..
  '"discount":"12.5","discountType":"percentage","taxRate":5},' ..
  '{"desc":"Delivery","qty":"1","unitPrice":"25","taxRate":5,"_type":"expense"}]}'
wrk.headers["Content-Type"] = "application/json"
